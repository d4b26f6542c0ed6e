/*
 * One plugin module of the demo, loaded the way the simulator loads its
 * plugins.
 */
#ifndef DEMO_PLUGINMODULE_HH_
#define DEMO_PLUGINMODULE_HH_

#include <string>

#include "DemoPlugin.hh"

namespace travine
{
  namespace demo
  {
    /// \brief A module opened with dlopen(RTLD_LAZY | RTLD_LOCAL): its
    /// symbols stay out of the process's global scope, so it reaches the
    /// registry only through its own dependency on libECMSingleton.so.
    class PluginModule
    {
    public:
      /// \brief Load a module.
      /// \param[in] _path The module's file.
      /// \throws std::runtime_error with the loader's message when the
      /// module cannot be loaded.
      explicit PluginModule(const std::string &_path);

      /// \brief Unload the module.
      ~PluginModule();

      /// \brief Not copied: it owns the module's handle.
      PluginModule(const PluginModule &) = delete;

      /// \brief Not copied: it owns the module's handle.
      /// \return Never defined.
      PluginModule &operator=(const PluginModule &) = delete;

      /// \brief Find one of the module's entry points.
      /// \param[in] _name The entry point's name.
      /// \return The entry point.
      /// \throws std::runtime_error when the module has no such symbol.
      DemoEntryPoint EntryPoint(const std::string &_name) const;

      /// \brief The module's file.
      /// \return The path it was loaded from.
      const std::string &Path() const;

    private:
      /// \brief The module's file.
      std::string path;

      /// \brief The loader's handle of the module.
      void *handle;
    };
  }  // namespace demo
}  // namespace travine

#endif
