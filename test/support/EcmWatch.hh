// SPDX-License-Identifier: Apache-2.0
/*
 * Observes the moment a world's ECM is destroyed without changing the
 * server: a component of the tests' own on the world entity, whose data,
 * shared by the component's copies, goes with the last of them inside
 * ~EntityComponentManager. Header only, for the stand-in and the real
 * simulator alike.
 */
#ifndef TEST_SUPPORT_ECMWATCH_HH_
#define TEST_SUPPORT_ECMWATCH_HH_

#include <functional>
#include <memory>
#include <utility>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Component.hh>
#include <ignition/gazebo/components/Factory.hh>

namespace travine
{
  namespace test
  {
    /// \brief Runs a callback when it is destroyed.
    class OnDestruction
    {
    public:
      /// \brief Keep the callback.
      /// \param[in] _callback What to run.
      explicit OnDestruction(std::function<void()> _callback)
        : callback(std::move(_callback))
      {
      }

      /// \brief Run the callback.
      ~OnDestruction()
      {
        this->callback();
      }

      /// \brief Runs once: neither copied nor assigned.
      OnDestruction(const OnDestruction &) = delete;

      /// \brief Runs once: neither copied nor assigned.
      /// \return Never defined.
      OnDestruction &operator=(const OnDestruction &) = delete;

    private:
      /// \brief What to run.
      std::function<void()> callback;
    };

    /// \brief The component that holds the watch.
    using EcmWatch =
        ignition::gazebo::components::Component<std::shared_ptr<OnDestruction>,
                                                class EcmWatchTag>;
    IGN_GAZEBO_REGISTER_COMPONENT("travine_test.components.EcmWatch", EcmWatch)

    /// \brief Put a watch on a world's entity, unless it has one.
    /// \param[in] _ecm The world's manager.
    /// \param[in] _onDestroyed What to run inside its destructor.
    inline void WatchEcm(ignition::gazebo::EntityComponentManager &_ecm,
                         std::function<void()> _onDestroyed)
    {
      const ignition::gazebo::Entity world =
          ignition::gazebo::worldEntity(_ecm);
      if (_ecm.Component<EcmWatch>(world) == nullptr)
      {
        _ecm.CreateComponent(
            world,
            EcmWatch(std::make_shared<OnDestruction>(std::move(_onDestroyed))));
      }
    }
  }  // namespace test
}  // namespace travine

#endif
