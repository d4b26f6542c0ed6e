// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/Entity.hh>.
#ifndef IGNITION_GAZEBO_ENTITY_HH_
#define IGNITION_GAZEBO_ENTITY_HH_

#include <cstdint>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief An entity of a simulated world: an identifier, nothing more.
      using Entity = uint64_t;

      /// \brief The entity that no entity is.
      const Entity kNullEntity{0};
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
