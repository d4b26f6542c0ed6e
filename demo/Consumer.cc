/*
 * The demo's consumer plugin: it finds the host's worlds in the registry by
 * name, without any link to the producer that stored them, and checks that
 * it gets the host's own managers.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <string>
#include <vector>

#include "DemoPlugin.hh"
#include "PluginReport.hh"

using travine::demo::Describe;
using travine::demo::Expect;
using travine::demo::Quote;
using travine::demo::Sorted;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Find one of the host's worlds by name.
  /// \param[in] _name The name.
  /// \param[in] _worlds The host's worlds.
  /// \param[in] _count How many worlds there are.
  /// \return The world, or null when the host has no world of that name.
  const DemoWorld *Find(const std::string &_name, const DemoWorld *_worlds,
                        std::size_t _count)
  {
    for (const DemoWorld *world = _worlds; world != _worlds + _count; ++world)
    {
      if (_name == world->name)
      {
        return world;
      }
    }
    return nullptr;
  }

  /// \brief Fetch both managers of a world and compare them with the
  /// host's objects.
  /// \param[in] _world The host's world.
  /// \return The number of unexpected results.
  int Fetch(const DemoWorld &_world)
  {
    const ECMSingleton &registry = ECMSingleton::Instance();
    const std::string name = _world.name;
    const auto *ecm = registry.getECM(name);
    const auto *eventMgr = registry.getEventManager(name);
    return Expect("getECM(" + Quote(name) + ")", Describe(ecm, "ECM"),
                  ecm == _world.ecm) +
           Expect("getEventManager(" + Quote(name) + ")",
                  Describe(eventMgr, "EventManager"),
                  eventMgr == _world.eventMgr);
  }
}  // namespace

//////////////////////////////////////////////////
int DemoCheck(const DemoWorld *_worlds, std::size_t _count)
{
  travine::demo::ShowRegistry();
  const std::vector<std::string> names = ECMSingleton::Instance().worldNames();
  std::vector<std::string> expected;
  for (const DemoWorld *world = _worlds; world != _worlds + _count; ++world)
  {
    expected.push_back(world->name);
  }
  int unexpected = Expect("worldNames()", Describe(names),
                          Sorted(names) == Sorted(expected));

  for (const std::string &name : names)
  {
    const DemoWorld *world = Find(name, _worlds, _count);
    if (world != nullptr)
    {
      unexpected += Fetch(*world);
    }
  }
  return unexpected;
}

//////////////////////////////////////////////////
int DemoLookupMissing(const DemoWorld *_worlds, std::size_t _count)
{
  const ECMSingleton &registry = ECMSingleton::Instance();
  int unexpected = 0;
  for (const DemoWorld *world = _worlds; world != _worlds + _count; ++world)
  {
    const std::string call = "(" + Quote(world->name) + ")";
    const bool has = registry.hasWorld(world->name);
    const bool valid = registry.valid(world->name);
    unexpected += Expect("hasWorld" + call, Describe(has), !has);
    unexpected += Expect("valid" + call, Describe(valid), !valid);

    const auto *ecm = registry.getECM(world->name);
    unexpected += Expect("getECM" + call, Describe(ecm, "ECM"), !ecm);
    const auto *eventMgr = registry.getEventManager(world->name);
    unexpected += Expect("getEventManager" + call,
                         Describe(eventMgr, "EventManager"), !eventMgr);
  }
  return unexpected;
}

//////////////////////////////////////////////////
int DemoCleanMissing(const DemoWorld *_worlds, std::size_t _count)
{
  ECMSingleton &registry = ECMSingleton::Instance();
  const std::vector<std::string> before = Sorted(registry.worldNames());
  int unexpected = 0;
  for (const DemoWorld *world = _worlds; world != _worlds + _count; ++world)
  {
    registry.clean(world->name);
    const std::vector<std::string> after = registry.worldNames();
    unexpected += Expect("clean(" + Quote(world->name) + "); worldNames()",
                         Describe(after), Sorted(after) == before);
  }
  return unexpected;
}
