// SPDX-License-Identifier: Apache-2.0
/*
 * The interface of the test plugin: the registry calls a loaded plugin
 * makes on its own, from inside its module.
 */
#ifndef TEST_SUPPORT_REGISTRYACCESS_HH_
#define TEST_SUPPORT_REGISTRYACCESS_HH_

#include <string>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

namespace travine
{
  namespace test
  {
    /// \brief What a test plugin offers its host. Hosts that load the
    /// plugin with Ignition Plugin's Loader get it with QueryInterface();
    /// hosts that open the module with dlopen() get it from the module's
    /// entry point RegistryAccessOfModule().
    class RegistryAccess
    {
    public:
      /// \brief Destroyed by whoever created the plugin.
      virtual ~RegistryAccess() = default;

      /// \brief The registry as the plugin reaches it.
      /// \return The address of ECMSingleton::Instance() in the module.
      virtual const void *Instance() const = 0;

      /// \brief storePtrs() from inside the module.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      /// \param[in] _worldName The world's name.
      /// \return What storePtrs answered.
      virtual bool Store(ignition::gazebo::EntityComponentManager *_ecm,
                         ignition::gazebo::EventManager *_eventMgr,
                         const std::string &_worldName) = 0;

      /// \brief hasWorld() from inside the module.
      /// \param[in] _worldName The world's name.
      /// \return What hasWorld answered.
      virtual bool HasWorld(const std::string &_worldName) const = 0;

      /// \brief getECM() from inside the module.
      /// \param[in] _worldName The world's name.
      /// \return What getECM answered.
      virtual ignition::gazebo::EntityComponentManager *ECM(
          const std::string &_worldName) const = 0;

      /// \brief getEventManager() from inside the module.
      /// \param[in] _worldName The world's name.
      /// \return What getEventManager answered.
      virtual ignition::gazebo::EventManager *EventMgr(
          const std::string &_worldName) const = 0;
    };

    /// \brief The signature of the module's plain entry point: it returns
    /// the module's one RegistryAccess, which lives as long as the module.
    using RegistryAccessEntry = RegistryAccess *();
  }  // namespace test
}  // namespace travine

#endif
