// SPDX-License-Identifier: Apache-2.0
/*
 * The embedding host's flow, which a language binding's host follows: it
 * embeds the simulator's Server, runs the world in blocking chunks, and
 * between chunks, on its own thread, lets the binding module read and
 * change the world by the world's name.
 */
#ifndef EXAMPLES_HOST_FALLINGBOXHOST_HH_
#define EXAMPLES_HOST_FALLINGBOXHOST_HH_

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

#include <ignition/plugin/Loader.hh>

#include "WorldBinding.hh"

namespace example
{
  /// \brief Runs the falling box world and tells, as a table, what the
  /// binding reads between the chunks.
  class FallingBoxHost
  {
  public:
    /// \brief Load the binding module.
    /// \param[in] _bindingLibrary The binding module's file.
    /// \throws std::runtime_error when the module has no
    /// example::WorldBinding.
    explicit FallingBoxHost(const std::string &_bindingLibrary);

    /// \brief Run the world until its chunks are done, the host is
    /// interrupted or the simulator stops, then destroy the server.
    /// \param[in] _worldFile The world file, which loads the provider.
    /// \param[in] _world The name of the world in that file.
    /// \param[in] _chunks The number of chunks to run.
    /// \param[in] _steps The steps of each chunk.
    /// \param[in] _interrupted Read between chunks: once it is set, no
    /// chunk starts.
    /// \param[in] _out Where the table and the findings go.
    /// \return True when the box was read, the spawned model reached the
    /// world's systems, the box fell and rested where physics ran for a
    /// simulated second, and the registry was empty once the server was
    /// gone.
    bool Run(const std::string &_worldFile, const std::string &_world,
             unsigned int _chunks, uint64_t _steps,
             const std::atomic<bool> &_interrupted, std::ostream &_out);

  private:
    /// \brief Loads the binding module.
    ignition::plugin::Loader loader;

    /// \brief The binding's plugin; it keeps the module loaded.
    ignition::plugin::PluginPtr plugin;

    /// \brief The binding.
    WorldBinding *binding = nullptr;
  };
}  // namespace example

#endif
