// SPDX-License-Identifier: Apache-2.0
/*
 * Checks the example plugin without the simulator. The simulator's two
 * manager classes are defined here, and only here, as stand-ins in the
 * simulator's namespace layout; the program stores a world's stand-ins in
 * the registry as a system in the simulator would, loads the plugin with
 * Ignition Plugin's Loader as the simulator does, and checks that the
 * plugin finds them by name. Exits 0 only when every check holds.
 *
 *   check_plugin <path to the plugin library>
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <iostream>
#include <string>

#include <ignition/plugin/Loader.hh>

#include "WorldFinder.hh"

// [snippet standins]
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
// [snippet end]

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

  /// \brief Check the plugin's answers before, while and after a world is
  /// stored.
  /// \param[in] _finder The plugin.
  /// \return Whether every check held.
  bool CheckFinder(const example::WorldFinder &_finder)
  {
    ignition::gazebo::EntityComponentManager ecm;
    ignition::gazebo::EventManager eventMgr;
    ECMSingleton &registry = ECMSingleton::Instance();

    bool ok = Check("FindECM(\"default\") is null before the world is stored",
                    _finder.FindECM("default") == nullptr);
    ok &= Check("storePtrs stores world \"default\"",
                registry.storePtrs(&ecm, &eventMgr, "default"));
    ok &= Check("FindECM(\"default\") is the stored ECM",
                _finder.FindECM("default") == &ecm);
    ok &= Check("FindEventManager(\"default\") is the stored event manager",
                _finder.FindEventManager("default") == &eventMgr);
    registry.clean("default");
    ok &= Check("FindEventManager(\"default\") is null once it is cleaned",
                _finder.FindEventManager("default") == nullptr);
    return ok;
  }
}  // namespace

int main(int _argc, char **_argv)
{
  if (_argc != 2)
  {
    std::cerr << "usage: " << _argv[0] << " <plugin library>" << std::endl;
    return 2;
  }
  const std::string library = _argv[1];
  const std::string name = "example::WorldFinderPlugin";

  // [snippet load]
  ignition::plugin::Loader loader;
  bool ok = Check("the library registers " + name,
                  loader.LoadLib(library).count(name) == 1);
  ignition::plugin::PluginPtr plugin = loader.Instantiate(name);
  const example::WorldFinder *finder =
      plugin ? plugin->QueryInterface<example::WorldFinder>() : nullptr;
  // [snippet end]
  ok &= Check("the plugin offers example::WorldFinder", finder != nullptr);
  if (finder != nullptr)
  {
    ok &= CheckFinder(*finder);
  }

  plugin = nullptr;
  ok &= Check("the loader forgets the library", loader.ForgetLibrary(library));
  return ok ? 0 : 1;
}
