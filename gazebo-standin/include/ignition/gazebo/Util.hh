// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/Util.hh>.
#ifndef IGNITION_GAZEBO_UTIL_HH_
#define IGNITION_GAZEBO_UTIL_HH_

#include "ignition/gazebo/Entity.hh"
#include "ignition/gazebo/EntityComponentManager.hh"
#include "ignition/gazebo/components/World.hh"

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief The world entity of a world's manager.
      /// \param[in] _ecm The world's manager.
      /// \return The entity that has the World component, or kNullEntity.
      inline Entity worldEntity(const EntityComponentManager &_ecm)
      {
        return _ecm.EntityByComponents(components::World());
      }
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
