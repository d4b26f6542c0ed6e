// SPDX-License-Identifier: Apache-2.0
/*
 * A plugin that reaches the registry on its own, the way a simulator
 * plugin does. The tests build it twice, as two modules in two folders;
 * REGISTRY_PLUGIN names the class in each build, so that Ignition Plugin's
 * Loader sees two plugins. It registers itself with IGNITION_ADD_PLUGIN for
 * the loader, and offers one plain entry point for hosts that use dlopen().
 * It is not the consumer example's plugin because the tests need two
 * distinct classes and a dlopen() entry point, which users do not.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <ignition/plugin/Register.hh>

#include "support/RegistryAccess.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;

namespace travine
{
  namespace test
  {
    /// \brief Makes every call on the registry from inside this module.
    class REGISTRY_PLUGIN : public RegistryAccess
    {
    public:
      /// \brief The registry as this module reaches it.
      /// \return The address of the module's registry.
      const void *Instance() const override
      {
        return &ECMSingleton::Instance();
      }

      /// \brief Store a world's managers.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      /// \param[in] _worldName The world's name.
      /// \return What storePtrs answered.
      bool Store(EntityComponentManager *_ecm, EventManager *_eventMgr,
                 const std::string &_worldName) override
      {
        return ECMSingleton::Instance().storePtrs(_ecm, _eventMgr, _worldName);
      }

      /// \brief Ask whether a world is stored.
      /// \param[in] _worldName The world's name.
      /// \return What hasWorld answered.
      bool HasWorld(const std::string &_worldName) const override
      {
        return ECMSingleton::Instance().hasWorld(_worldName);
      }

      /// \brief Fetch a world's entity-component manager.
      /// \param[in] _worldName The world's name.
      /// \return What getECM answered.
      EntityComponentManager *ECM(const std::string &_worldName) const override
      {
        return ECMSingleton::Instance().getECM(_worldName);
      }

      /// \brief Fetch a world's event manager.
      /// \param[in] _worldName The world's name.
      /// \return What getEventManager answered.
      EventManager *EventMgr(const std::string &_worldName) const override
      {
        return ECMSingleton::Instance().getEventManager(_worldName);
      }
    };
  }  // namespace test
}  // namespace travine

IGNITION_ADD_PLUGIN(travine::test::REGISTRY_PLUGIN,
                    travine::test::RegistryAccess)

/// \brief The module's entry point for hosts that open it with dlopen().
/// \return The module's one instance of the plugin.
extern "C" __attribute__((visibility("default")))
travine::test::RegistryAccess *
RegistryAccessOfModule()
{
  static travine::test::REGISTRY_PLUGIN access;
  return &access;
}
