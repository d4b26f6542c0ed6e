// SPDX-License-Identifier: Apache-2.0
/*
 * A stand-in for Ignition Gazebo 5's server: it loads each world's systems
 * with Ignition Plugin's Loader, runs steps, and shuts down in the
 * simulator's order.
 */
#ifndef GAZEBO_STANDIN_SERVER_SERVER_HH_
#define GAZEBO_STANDIN_SERVER_SERVER_HH_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/SimulationRunner.hh"
#include "server/WorldElement.hh"

namespace travine
{
  namespace standin
  {
    /// \brief Runs worlds the way the simulator's server does, on the
    /// calling thread.
    class Server
    {
    public:
      /// \brief Set the console's log file, then load every world: create
      /// its world entity and load and configure its systems, found along
      /// IGN_GAZEBO_SYSTEM_PLUGIN_PATH.
      /// \param[in] _worlds The worlds, in order.
      /// \param[in] _logDir An absolute folder for the console's log file,
      /// server_console.log, set before anything is logged, as the
      /// simulator's command-line server does.
      /// \throws std::invalid_argument for a relative _logDir.
      /// \throws std::runtime_error when a system cannot be loaded.
      Server(const std::vector<WorldElement> &_worlds,
             const std::string &_logDir);

      /// \brief Shut down in the simulator's order: emit events::Stop on
      /// every world, then destroy the worlds in order, each one's ECM,
      /// event manager and systems in that order.
      ~Server();

      /// \brief A server is neither copied nor moved.
      Server(const Server &) = delete;

      /// \brief A server is neither copied nor moved.
      /// \return Never defined.
      Server &operator=(const Server &) = delete;

      /// \brief Run steps of every world.
      /// \param[in] _iterations How many steps.
      void Run(uint64_t _iterations);

      /// \brief How many worlds the server runs.
      /// \return The count.
      std::size_t WorldCount() const;

      /// \brief Test hook of this stand-in: a world's runner, to reach its
      /// managers.
      /// \param[in] _index The world's place in the list given.
      /// \return The runner.
      SimulationRunner &World(std::size_t _index);

    private:
      /// \brief Private record: the loader and the worlds.
      class Implementation;

      /// \brief The server's state.
      std::unique_ptr<Implementation> dataPtr;
    };
  }  // namespace standin
}  // namespace travine

#endif
