// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/components/World.hh>.
#ifndef IGNITION_GAZEBO_COMPONENTS_WORLD_HH_
#define IGNITION_GAZEBO_COMPONENTS_WORLD_HH_

#include <sdf/World.hh>

#include "ignition/gazebo/components/Component.hh"

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      namespace components
      {
        /// \brief Marks the world entity.
        class World
        {
        };

        /// \brief The world's SDF, as the server loaded it.
        using WorldSdf = Component<sdf::World, class WorldTag>;
      }  // namespace components
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
