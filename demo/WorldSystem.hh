// SPDX-License-Identifier: Apache-2.0
/*
 * The interface through which the demo's host drives its plugins, shaped
 * like a simulator system: the host configures each system for a world
 * with the world's name and its two managers, and tells it when a world
 * stops.
 */
#ifndef DEMO_WORLDSYSTEM_HH_
#define DEMO_WORLDSYSTEM_HH_

#include <string>

// The simulator's two manager classes, declared as the simulator declares
// them. The plugins only pass them by pointer and reference.
namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      class EntityComponentManager;
      class EventManager;
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

namespace travine
{
  namespace demo
  {
    /// \brief A system of the demo. Each plugin registers one class that
    /// implements it, and the host finds it with QueryInterface().
    class WorldSystem
    {
    public:
      /// \brief Destroyed by the plugin framework when the host releases
      /// the last pointer to the plugin.
      virtual ~WorldSystem() = default;

      /// \brief Set the system up in one world.
      /// \param[in] _worldName The world's name.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      /// \return Whether the registry gave the system what it needed: the
      /// producer stored the world, the consumer fetched this world's own
      /// managers.
      virtual bool Configure(const std::string &_worldName,
                             ignition::gazebo::EntityComponentManager &_ecm,
                             ignition::gazebo::EventManager &_eventMgr) = 0;

      /// \brief A world stops: its managers are about to be destroyed.
      /// Systems that hold nothing of it ignore this.
      /// \param[in] _worldName The world's name.
      virtual void Stop(const std::string & /*_worldName*/)
      {
      }
    };
  }  // namespace demo
}  // namespace travine

#endif
