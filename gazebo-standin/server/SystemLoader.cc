// SPDX-License-Identifier: Apache-2.0
#include "server/SystemLoader.hh"

#include <string>
#include <unordered_set>

#include <ignition/common/Console.hh>
#include <ignition/common/SystemPaths.hh>
#include <ignition/plugin/Loader.hh>

namespace travine
{
  namespace standin
  {
    /// \brief The loader's members. The systems are declared after the
    /// plugin loader, so they go before it.
    class SystemLoader::Implementation
    {
    public:
      /// \brief Loads the libraries and instantiates the systems.
      ignition::plugin::Loader loader;

      /// \brief Every system loaded, of every world.
      std::unordered_set<SystemPluginPtr> systems;
    };

    //////////////////////////////////////////////////
    SystemLoader::SystemLoader() : dataPtr(std::make_unique<Implementation>())
    {
    }

    //////////////////////////////////////////////////
    SystemLoader::~SystemLoader() = default;

    //////////////////////////////////////////////////
    SystemPluginPtr SystemLoader::LoadPlugin(const sdf::Element &_sdf)
    {
      const std::string filename = _sdf.Get<std::string>("filename");
      const std::string name = _sdf.Get<std::string>("name");
      ignition::common::SystemPaths paths;
      paths.SetPluginPathEnv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH");
      const std::string path = paths.FindSharedLibrary(filename);
      if (path.empty() || this->dataPtr->loader.LoadLib(path).empty())
      {
        ignerr << "Failed to load system plugin [" << filename
               << "] : couldn't find shared library." << std::endl;
        return {};
      }
      SystemPluginPtr system = this->dataPtr->loader.Instantiate(name);
      if (!system || !system->HasInterface<ignition::gazebo::System>())
      {
        ignerr << "Failed to load system plugin [" << name
               << "] : could not instantiate from library [" << filename
               << "] from path [" << path << "]." << std::endl;
        return {};
      }
      this->dataPtr->systems.insert(system);
      return system;
    }
  }  // namespace standin
}  // namespace travine
