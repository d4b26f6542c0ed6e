// SPDX-License-Identifier: Apache-2.0
/*
 * What the demo's binding module offers the host: the lookups that an
 * in-process language binding makes on behalf of a script.
 */
#ifndef DEMO_WORLDLOOKUP_HH_
#define DEMO_WORLDLOOKUP_HH_

#include <string>
#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

namespace travine
{
  namespace demo
  {
    /// \brief Finds worlds by name. A host gets it from the loaded module
    /// with QueryInterface<travine::demo::WorldLookup>().
    class WorldLookup
    {
    public:
      /// \brief Destroyed by the plugin framework with the module's plugin.
      virtual ~WorldLookup() = default;

      /// \brief The names of the stored worlds, sorted.
      /// \return The names.
      virtual std::vector<std::string> WorldNames() const = 0;

      /// \brief Whether a world is stored; never logs.
      /// \param[in] _worldName The world's name.
      /// \return Whether it is stored.
      virtual bool HasWorld(const std::string &_worldName) const = 0;

      /// \brief Fetch a world's entity-component manager.
      /// \param[in] _worldName The world's name.
      /// \return The manager, or null (the registry logs why).
      virtual ignition::gazebo::EntityComponentManager *ECM(
          const std::string &_worldName) const = 0;

      /// \brief Fetch a world's event manager.
      /// \param[in] _worldName The world's name.
      /// \return The manager, or null (the registry logs why).
      virtual ignition::gazebo::EventManager *EventMgr(
          const std::string &_worldName) const = 0;
    };
  }  // namespace demo
}  // namespace travine

#endif
