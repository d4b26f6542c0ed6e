/*
 * A plugin module that reaches the registry on its own, the way a simulator
 * plugin does. The tests build it twice, as two separate modules, and load
 * both with RTLD_LOCAL. RegistryPlugin.hh lists the entry points.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;

/// \brief Marks the entry points that the tests look up with dlsym.
#define PLUGIN_ENTRY __attribute__((visibility("default")))

extern "C"
{
  /// \brief The registry as this module sees it.
  /// \return The address of the module's registry.
  PLUGIN_ENTRY const void *PluginInstance()
  {
    return &ECMSingleton::Instance();
  }

  /// \brief Store a world's managers from inside the module.
  /// \param[in] _ecm The world's entity-component manager.
  /// \param[in] _eventMgr The world's event manager.
  /// \param[in] _worldName The world's name.
  /// \return What storePtrs answered.
  PLUGIN_ENTRY bool PluginStore(EntityComponentManager *_ecm,
                                EventManager *_eventMgr, const char *_worldName)
  {
    return ECMSingleton::Instance().storePtrs(_ecm, _eventMgr, _worldName);
  }

  /// \brief Ask from inside the module whether a world is stored.
  /// \param[in] _worldName The world's name.
  /// \return What hasWorld answered.
  PLUGIN_ENTRY bool PluginHasWorld(const char *_worldName)
  {
    return ECMSingleton::Instance().hasWorld(_worldName);
  }

  /// \brief Fetch a world's entity-component manager from inside the module.
  /// \param[in] _worldName The world's name.
  /// \return What getECM answered.
  PLUGIN_ENTRY EntityComponentManager *PluginECM(const char *_worldName)
  {
    return ECMSingleton::Instance().getECM(_worldName);
  }

  /// \brief Fetch a world's event manager from inside the module.
  /// \param[in] _worldName The world's name.
  /// \return What getEventManager answered.
  PLUGIN_ENTRY EventManager *PluginEventManager(const char *_worldName)
  {
    return ECMSingleton::Instance().getEventManager(_worldName);
  }
}
