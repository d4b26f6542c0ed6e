// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/Events.hh>.
#ifndef IGNITION_GAZEBO_EVENTS_HH_
#define IGNITION_GAZEBO_EVENTS_HH_

#include <ignition/common/Event.hh>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      namespace events
      {
        /// \brief Emitted on a world's EventManager when the server stops
        /// the world, while the world's managers still live.
        using Stop = ignition::common::EventT<void(void), struct StopTag>;
      }  // namespace events
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
