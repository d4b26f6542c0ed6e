// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/Types.hh>.
#ifndef IGNITION_GAZEBO_TYPES_HH_
#define IGNITION_GAZEBO_TYPES_HH_

#include <chrono>
#include <cstdint>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief What the server tells its systems about each step.
      struct UpdateInfo
      {
        /// \brief Simulated time at the end of the step.
        std::chrono::steady_clock::duration simTime{0};

        /// \brief Wall-clock time the world has run for, paused time
        /// excluded.
        std::chrono::steady_clock::duration realTime{0};

        /// \brief Simulated time that the step advances by.
        std::chrono::steady_clock::duration dt{0};

        /// \brief Steps run so far, this one included.
        uint64_t iterations{0};

        /// \brief Whether the simulation is paused; a world starts paused.
        bool paused{true};
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
