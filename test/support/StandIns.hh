// SPDX-License-Identifier: Apache-2.0
/*
 * Stand-ins for the simulator's two manager classes, declared the way the
 * simulator declares them: in an inline version namespace.
 */
#ifndef TEST_SUPPORT_STANDINS_HH_
#define TEST_SUPPORT_STANDINS_HH_

#define IGNITION_GAZEBO_VERSION_NAMESPACE v5

namespace ignition
{
  namespace gazebo
  {
    inline namespace IGNITION_GAZEBO_VERSION_NAMESPACE
    {
      /// \brief Stand-in for the simulator's entity-component manager.
      class EntityComponentManager
      {
      public:
        /// \brief Something to read back through a fetched pointer.
        int id = 0;
      };

      /// \brief Stand-in for the simulator's event manager.
      class EventManager
      {
      public:
        /// \brief Something to read back through a fetched pointer.
        int id = 0;
      };
    }  // namespace IGNITION_GAZEBO_VERSION_NAMESPACE
  }  // namespace gazebo
}  // namespace ignition

#endif
