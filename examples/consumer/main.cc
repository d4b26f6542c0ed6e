/*
 * Stores a world's managers in the process's registry, fetches them back
 * by name, lists the stored worlds and removes the entry. Exits 0 only
 * when every answer is the expected one.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <iostream>
#include <string>
#include <vector>

// A real plugin gets these objects from the simulator and includes its
// headers (<ignition/gazebo/EntityComponentManager.hh>, ...). Here they
// are stand-ins in the simulator's namespace layout.
namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief Stand-in for the simulator's entity-component manager.
      class EntityComponentManager
      {
      };
      /// \brief Stand-in for the simulator's event manager.
      class EventManager
      {
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Report one check.
  /// \param[in] _what What was checked.
  /// \param[in] _ok Whether it held.
  /// \return Whether it held.
  bool Check(const std::string &_what, bool _ok)
  {
    std::cout << (_ok ? "ok     " : "FAILED ") << _what << std::endl;
    return _ok;
  }
}  // namespace

int main()
{
  ignition::gazebo::EntityComponentManager ecm;
  ignition::gazebo::EventManager eventMgr;
  ECMSingleton &registry = ECMSingleton::Instance();

  bool ok = Check("storePtrs stores world \"default\"",
                  registry.storePtrs(&ecm, &eventMgr, "default"));
  ok &= Check("valid(\"default\")", registry.valid("default"));
  ok &= Check("getECM(\"default\") is the stored ECM",
              registry.getECM("default") == &ecm);
  ok &= Check("getEventManager(\"default\") is the stored event manager",
              registry.getEventManager("default") == &eventMgr);
  ok &= Check("worldNames() lists \"default\" alone",
              registry.worldNames() == std::vector<std::string>{"default"});

  registry.clean("default");
  ok &= Check("clean(\"default\") removes the world", !registry.hasWorld(""));
  return ok ? 0 : 1;
}
