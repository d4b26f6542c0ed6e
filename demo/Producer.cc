/*
 * The demo's producer plugin: it stores the managers of the host's worlds
 * in the registry, as a simulator plugin that holds a world's managers
 * would, and removes them when the host asks.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include "DemoPlugin.hh"
#include "PluginReport.hh"

using travine::demo::Describe;
using travine::demo::Expect;
using travine::demo::Quote;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Store one world and print the answer.
  /// \param[in] _world The world.
  /// \param[in] _expected The expected answer.
  /// \return The number of unexpected results.
  int Store(const DemoWorld &_world, bool _expected)
  {
    const bool stored = ECMSingleton::Instance().storePtrs(
        _world.ecm, _world.eventMgr, _world.name);
    return Expect("storePtrs(&ecm, &eventMgr of " + Quote(_world.ecm->world) +
                      ", " + Quote(_world.name) + ")",
                  Describe(stored), stored == _expected);
  }
}  // namespace

//////////////////////////////////////////////////
int DemoStore(const DemoWorld *_worlds, std::size_t _count)
{
  travine::demo::ShowRegistry();
  int unexpected = 0;
  for (const DemoWorld *world = _worlds; world != _worlds + _count; ++world)
  {
    unexpected += Store(*world, true);
  }
  return unexpected;
}

//////////////////////////////////////////////////
int DemoStoreTaken(const DemoWorld *_worlds, std::size_t _count)
{
  const ECMSingleton &registry = ECMSingleton::Instance();
  int unexpected = 0;
  for (const DemoWorld *world = _worlds; world != _worlds + _count; ++world)
  {
    unexpected += Store(*world, false);

    // The first registration of the name stays: neither manager is the one
    // just offered.
    const std::string name = world->name;
    const auto *ecm = registry.getECM(name);
    const auto *eventMgr = registry.getEventManager(name);
    unexpected += Expect("getECM(" + Quote(name) + ")", Describe(ecm, "ECM"),
                         ecm != nullptr && ecm != world->ecm);
    unexpected += Expect("getEventManager(" + Quote(name) + ")",
                         Describe(eventMgr, "EventManager"),
                         eventMgr != nullptr && eventMgr != world->eventMgr);
  }
  return unexpected;
}

//////////////////////////////////////////////////
int DemoCleanAll(const DemoWorld *, std::size_t)
{
  ECMSingleton &registry = ECMSingleton::Instance();
  registry.clean("");
  const bool any = registry.hasWorld("");
  return Expect("clean(\"\"); hasWorld(\"\")", Describe(any), !any);
}
