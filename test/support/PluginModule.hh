// SPDX-License-Identifier: Apache-2.0
/*
 * A plugin module opened the way the simulator opens plugins.
 */
#ifndef TEST_SUPPORT_PLUGINMODULE_HH_
#define TEST_SUPPORT_PLUGINMODULE_HH_

#include <string>

namespace travine
{
  namespace test
  {
    /// \brief A module opened with RTLD_LAZY | RTLD_LOCAL and closed when
    /// it goes out of scope. Failures to open it or to find an entry point
    /// are reported as test failures.
    class PluginModule
    {
    public:
      /// \brief Open a module.
      /// \param[in] _path The module's file.
      explicit PluginModule(const std::string &_path);

      /// \brief Close the module.
      ~PluginModule();

      /// \brief A module is closed once, by its one owner.
      PluginModule(const PluginModule &) = delete;

      /// \brief A module is closed once, by its one owner.
      /// \return Never defined.
      PluginModule &operator=(const PluginModule &) = delete;

      /// \brief Look up one of the module's entry points.
      /// \param[in] _name The entry point's name.
      /// \return The entry point, or null when there is none.
      template<typename Function>
      Function *Entry(const char *_name) const
      {
        return reinterpret_cast<Function *>(this->Symbol(_name));
      }

      /// \brief Leave the module loaded until the process exits.
      void Keep();

    private:
      /// \brief Look up a symbol of the module.
      /// \param[in] _name The symbol's name.
      /// \return Its address, or null.
      void *Symbol(const char *_name) const;

      /// \brief The handle dlopen gave.
      void *handle;
    };
  }  // namespace test
}  // namespace travine

#endif
