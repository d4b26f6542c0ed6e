// SPDX-License-Identifier: Apache-2.0
/*
 * The interface of the example plugin, shared by the plugin and the
 * programs that load it.
 */
#ifndef EXAMPLES_CONSUMER_WORLDFINDER_HH_
#define EXAMPLES_CONSUMER_WORLDFINDER_HH_

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <string>

namespace example
{
  /// \brief Finds a world's managers by the world's name. A host gets it
  /// from the loaded plugin with QueryInterface<example::WorldFinder>().
  class WorldFinder
  {
  public:
    /// \brief Destroyed by the plugin framework with the plugin.
    virtual ~WorldFinder() = default;

    /// \brief Find a world's entity-component manager.
    /// \param[in] _worldName The world's name.
    /// \return The manager, or null when the world is not stored.
    virtual ignition::gazebo::EntityComponentManager *FindECM(
        const std::string &_worldName) const = 0;

    /// \brief Find a world's event manager.
    /// \param[in] _worldName The world's name.
    /// \return The manager, or null when the world is not stored.
    virtual ignition::gazebo::EventManager *FindEventManager(
        const std::string &_worldName) const = 0;
  };
}  // namespace example

#endif
