/*
 * Stand-ins for the simulator's two manager classes, laid out the way the
 * simulator declares them: in namespace ignition::gazebo, inside the
 * inline version namespace v5. The demo's host owns objects of these
 * classes, and its consumer plugin reads them through the pointers it
 * fetches from the registry.
 */
#ifndef DEMO_SIMULATORSTANDINS_HH_
#define DEMO_SIMULATORSTANDINS_HH_

#include <string>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief Stand-in for the simulator's entity-component manager.
      class EntityComponentManager
      {
      public:
        /// \brief Name of the world this manager belongs to.
        std::string world;
      };

      /// \brief Stand-in for the simulator's event manager.
      class EventManager
      {
      public:
        /// \brief Name of the world this manager belongs to.
        std::string world;
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
