// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/System.hh>.
#ifndef IGNITION_GAZEBO_SYSTEM_HH_
#define IGNITION_GAZEBO_SYSTEM_HH_

#include <memory>

#include <sdf/Element.hh>

#include "ignition/gazebo/Entity.hh"
#include "ignition/gazebo/EntityComponentManager.hh"
#include "ignition/gazebo/EventManager.hh"
#include "ignition/gazebo/Types.hh"

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief The base of every system the server loads.
      class System
      {
      public:
        /// \brief A system.
        System() = default;

        /// \brief Destroyed by the server, after its world's managers.
        virtual ~System() = default;
      };

      /// \brief A system configured once, when its world is loaded.
      class ISystemConfigure
      {
      public:
        /// \brief Configure the system.
        /// \param[in] _entity The entity the system is attached to: for a
        /// world's system, the world entity.
        /// \param[in] _sdf The system's <plugin> element.
        /// \param[in] _ecm The world's entity-component manager.
        /// \param[in] _eventMgr The world's event manager.
        virtual void Configure(const Entity &_entity,
                               const std::shared_ptr<const sdf::Element> &_sdf,
                               EntityComponentManager &_ecm,
                               EventManager &_eventMgr) = 0;
      };

      /// \brief A system called at the start of each step, on the
      /// simulation thread.
      class ISystemPreUpdate
      {
      public:
        /// \brief Act before the step.
        /// \param[in] _info The step.
        /// \param[in] _ecm The world's entity-component manager.
        virtual void PreUpdate(const UpdateInfo &_info,
                               EntityComponentManager &_ecm) = 0;
      };

      /// \brief A system called in each step, on the simulation thread.
      class ISystemUpdate
      {
      public:
        /// \brief Act in the step.
        /// \param[in] _info The step.
        /// \param[in] _ecm The world's entity-component manager.
        virtual void Update(const UpdateInfo &_info,
                            EntityComponentManager &_ecm) = 0;
      };

      /// \brief A system called at the end of each step, on a worker
      /// thread, in parallel with the other systems' PostUpdate.
      class ISystemPostUpdate
      {
      public:
        /// \brief Read the step's outcome.
        /// \param[in] _info The step.
        /// \param[in] _ecm The world's entity-component manager, read-only.
        virtual void PostUpdate(const UpdateInfo &_info,
                                const EntityComponentManager &_ecm) = 0;
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
