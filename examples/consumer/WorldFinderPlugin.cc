// SPDX-License-Identifier: Apache-2.0
/*
 * A plugin that finds a world's managers through the process's registry,
 * without any link to the code that stored them. It uses the simulator's
 * manager classes by pointer only, so it builds the same against the
 * simulator's headers and without them.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <ignition/plugin/Register.hh>

#include "WorldFinder.hh"

using travine::plugins::gazebo::ECMSingleton;

namespace example
{
  /// \brief Looks each world up in the registry.
  class WorldFinderPlugin : public WorldFinder
  {
  public:
    /// \brief Find a world's entity-component manager.
    /// \param[in] _worldName The world's name.
    /// \return The manager, or null when the world is not stored.
    ignition::gazebo::EntityComponentManager *FindECM(
        const std::string &_worldName) const override
    {
      // [snippet find]
      // hasWorld() never writes to the console, unlike a lookup of a
      // missing world: a plugin that polls for a world asks it first.
      const ECMSingleton &registry = ECMSingleton::Instance();
      return registry.hasWorld(_worldName) ? registry.getECM(_worldName)
                                           : nullptr;
      // [snippet end]
    }

    /// \brief Find a world's event manager.
    /// \param[in] _worldName The world's name.
    /// \return The manager, or null when the world is not stored.
    ignition::gazebo::EventManager *FindEventManager(
        const std::string &_worldName) const override
    {
      const ECMSingleton &registry = ECMSingleton::Instance();
      return registry.hasWorld(_worldName)
                 ? registry.getEventManager(_worldName)
                 : nullptr;
    }
  };
}  // namespace example

IGNITION_ADD_PLUGIN(example::WorldFinderPlugin, example::WorldFinder)
