// SPDX-License-Identifier: Apache-2.0
/*
 * A host that does not link the registry, as the simulator's own programs
 * do not: it creates a server for a world that names the provider by its
 * file name alone, so that the simulator looks for it on its plugin
 * search path, then loads the consumer example and asks it for the world.
 * The consumer is loaded only once the server exists: loaded first, it
 * would bring a registry in, and the provider would then need no search
 * path of its own to find one. Exits 0 when the world is found, printing
 * "registered: <world>", through the registry library that the provider
 * loaded, which must be REGISTRY.
 *
 *   installed_provider_host CONSUMER REGISTRY
 */
#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include <ignition/common/Console.hh>
#include <ignition/common/Filesystem.hh>
#include <ignition/gazebo/Server.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/plugin/Loader.hh>

#include "WorldFinder.hh"

namespace
{
  /// \brief The world's name.
  constexpr char kWorld[] = "arena";

  /// \brief Tell whether a library is loaded in this process.
  /// \param[in] _library Its file name, or its path.
  /// \return True when it is.
  bool Loaded(const std::string &_library)
  {
    void *handle = dlopen(_library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
    {
      dlclose(handle);
    }
    return handle != nullptr;
  }

  /// \brief Report a failed check.
  /// \param[in] _what What did not hold.
  /// \return The exit status of a failed check.
  int Fail(const std::string &_what)
  {
    std::cerr << "FAIL: " << _what << std::endl;
    return 1;
  }

  /// \brief Ask the consumer example for the world.
  /// \param[in] _consumer The consumer's module.
  /// \return Whether it found the world's manager.
  bool ConsumerFindsTheWorld(const std::string &_consumer)
  {
    ignition::plugin::Loader loader;
    loader.LoadLib(_consumer);
    const auto plugin = loader.Instantiate("example::WorldFinderPlugin");
    const auto *finder =
        plugin ? plugin->QueryInterface<example::WorldFinder>() : nullptr;
    return finder != nullptr && finder->FindECM(kWorld) != nullptr;
  }
}  // namespace

int main(int _argc, char **_argv)
{
  if (_argc != 3)
  {
    std::cerr << "usage: " << _argv[0] << " CONSUMER REGISTRY" << std::endl;
    return 2;
  }
  const char *home = std::getenv("HOME");
  ignLogInit(ignition::common::joinPaths(home ? home : ".", "log"),
             "server_console.log");
  if (Loaded("libECMSingleton.so"))
  {
    return Fail("the host has a registry before the server loads one");
  }
  ignition::gazebo::ServerConfig config;
  config.SetSdfString(
      std::string(R"(<?xml version="1.0"?><sdf version="1.6"><world name=")") +
      kWorld +
      R"("><plugin filename="ECMProvider")"
      R"( name="travine::plugins::gazebo::ECMProvider"/></world></sdf>)");
  ignition::gazebo::Server server(config);
  if (!Loaded(_argv[2]))
  {
    return Fail(std::string("the provider did not load ") + _argv[2]);
  }
  if (!ConsumerFindsTheWorld(_argv[1]))
  {
    return Fail(std::string("world ") + kWorld + " is not registered");
  }
  std::cout << "registered: " << kWorld << std::endl;
  return 0;
}
