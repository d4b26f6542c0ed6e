/*
 * The entry points of the test plugin module, as the tests look them up.
 */
#ifndef TEST_PLUGINS_REGISTRYPLUGIN_HH_
#define TEST_PLUGINS_REGISTRYPLUGIN_HH_

#include "support/PluginModule.hh"
#include "support/StandIns.hh"

namespace travine
{
  namespace test
  {
    /// \brief The registry calls a loaded plugin module makes on its own.
    struct RegistryPlugin
    {
      /// \brief Look up the entry points of an open module.
      /// \param[in] _module The module.
      explicit RegistryPlugin(const PluginModule &_module)
        : instance(_module.Entry<const void *()>("PluginInstance")),
          store(_module.Entry<bool(ignition::gazebo::EntityComponentManager *,
                                   ignition::gazebo::EventManager *,
                                   const char *)>("PluginStore")),
          hasWorld(_module.Entry<bool(const char *)>("PluginHasWorld")),
          ecm(_module.Entry<ignition::gazebo::EntityComponentManager *(
                  const char *)>("PluginECM")),
          eventManager(
              _module.Entry<ignition::gazebo::EventManager *(const char *)>(
                  "PluginEventManager"))
      {
      }

      /// \brief The address of the registry the module reaches.
      const void *(*instance)();

      /// \brief storePtrs(ecm, eventMgr, worldName) from the module.
      bool (*store)(ignition::gazebo::EntityComponentManager *,
                    ignition::gazebo::EventManager *, const char *);

      /// \brief hasWorld(worldName) from the module.
      bool (*hasWorld)(const char *);

      /// \brief getECM(worldName) from the module.
      ignition::gazebo::EntityComponentManager *(*ecm)(const char *);

      /// \brief getEventManager(worldName) from the module.
      ignition::gazebo::EventManager *(*eventManager)(const char *);
    };
  }  // namespace test
}  // namespace travine

#endif
