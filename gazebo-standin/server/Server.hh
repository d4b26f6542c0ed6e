// SPDX-License-Identifier: Apache-2.0
/*
 * A stand-in for Ignition Gazebo 5's server: it loads each world's systems
 * with one shared system loader, runs the worlds' steps, and stops and
 * shuts down in the simulator's order. Like the simulator's Server, it
 * never sets the console's log file: a program that embeds it calls
 * ignLogInit() itself before its first console line, as the simulator's
 * command does.
 */
#ifndef GAZEBO_STANDIN_SERVER_SERVER_HH_
#define GAZEBO_STANDIN_SERVER_SERVER_HH_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "server/SimulationRunner.hh"
#include "server/WorldElement.hh"

namespace travine
{
  namespace standin
  {
    /// \brief Runs worlds the way the simulator's server does.
    class Server
    {
    public:
      /// \brief Load every world, in order: create its world entity and
      /// load and configure its systems, found along
      /// IGN_GAZEBO_SYSTEM_PLUGIN_PATH. Two worlds of one name are refused
      /// as SDFormat refuses them: an error line, and no world at all. A
      /// SIGINT or SIGTERM then stops the worlds, as in the simulator.
      /// \param[in] _worlds The worlds, in order.
      explicit Server(const std::vector<WorldElement> &_worlds);

      /// \brief Shut down in the simulator's order: stop every world, join
      /// the control service's stop, then destroy the worlds in order (see
      /// SimulationRunner).
      ~Server();

      /// \brief A server is neither copied nor moved.
      Server(const Server &) = delete;

      /// \brief A server is neither copied nor moved.
      /// \return Never defined.
      Server &operator=(const Server &) = delete;

      /// \brief Run the worlds unpaused, blocking. One world runs on the
      /// calling thread; more run each on a thread of a worker pool of
      /// max(hardware threads, 2) threads, so a world beyond the pool's
      /// size starts only when another has finished.
      /// \param[in] _iterations Steps of each world; 0 runs until a stop.
      void Run(uint64_t _iterations);

      /// \brief Emit events::Stop on every world, as the simulator does at
      /// each signal, at the control service's stop and at destruction.
      /// Any thread may call it, any number of times.
      void Stop();

      /// \brief How many worlds the server runs.
      /// \return The count.
      std::size_t WorldCount() const;

      /// \brief Test hook of this stand-in: a world's runner, to reach its
      /// managers.
      /// \param[in] _index The world's place in the list given.
      /// \return The runner.
      SimulationRunner &World(std::size_t _index);

    private:
      /// \brief Private record: the worlds, the loader and the threads.
      class Implementation;

      /// \brief The server's state.
      std::unique_ptr<Implementation> dataPtr;
    };
  }  // namespace standin
}  // namespace travine

#endif
