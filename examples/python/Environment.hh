// SPDX-License-Identifier: Apache-2.0
/*
 * One environment of the Python binding: a world in an Ignition Gazebo 5
 * Server of its own, under a name of the environment's own, stepped from
 * the interpreter's thread.
 */
#ifndef EXAMPLES_PYTHON_ENVIRONMENT_HH_
#define EXAMPLES_PYTHON_ENVIRONMENT_HH_

#include <cstdint>
#include <memory>
#include <string>

#include <ignition/gazebo/Server.hh>

#include "HeldActions.hh"
#include "WorldReset.hh"

namespace example
{
  /// \brief A world in a Server of its own. Every call is made with the
  /// interpreter's lock held; Step() lets it go while the world steps.
  class Environment
  {
  public:
    /// \brief Create the server of a world file, the world renamed.
    /// \param[in] _worldFile An SDF file with one world, which loads the
    /// ECMProvider system.
    /// \param[in] _worldName The name the world gets, under which the
    /// registry then holds it; no other live environment may have it.
    /// \throws std::invalid_argument when a live environment has the name,
    /// std::runtime_error when the file holds no world.
    Environment(const std::string &_worldFile, const std::string &_worldName);

    /// \brief Destroy the server, unless Close() did.
    ~Environment();

    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    /// \brief The world's name.
    /// \return The name given to the constructor.
    const std::string &WorldName() const;

    /// \brief The steps the world has taken since it was created or reset.
    /// \return The steps, or the last count once closed.
    uint64_t Iterations() const;

    /// \brief The world's simulated time.
    /// \return Seconds since it was created or reset.
    double SimTime() const;

    /// \brief Whether Close() destroyed the server.
    /// \return True once closed.
    bool Closed() const;

    /// \brief Step the world, blocking, in short chunks with the
    /// interpreter's lock released; after each chunk, run the interpreter's
    /// signal handlers, so that Ctrl-C ends the steps with KeyboardInterrupt.
    /// \param[in] _steps The number of steps.
    /// \return The iteration count after the steps.
    /// \throws pybind11::error_already_set when a signal handler raised,
    /// std::runtime_error when the environment is closed or running.
    uint64_t Step(uint64_t _steps);

    /// \brief Put the world back as it was created, in the same server:
    /// time from zero, the models' poses, velocities and joints, and no
    /// model that was created since.
    /// \throws std::runtime_error when the environment is closed or
    /// running, or the world did not rewind.
    void Reset();

    /// \brief Step the world on the server's own thread, without end, until
    /// Close(). The world must not be read meanwhile.
    /// \throws std::runtime_error when the environment is closed or running.
    void Start();

    /// \brief Stop and destroy the server; the registry then holds the
    /// world no more. Closing a closed environment does nothing.
    /// \throws std::runtime_error during Step() on another thread.
    void Close();

    /// \brief Close every live environment: at the interpreter's exit,
    /// before the registry and the simulator are torn down.
    static void CloseAll();

  private:
    /// \brief Add the example's system to the new server and let it record
    /// the world.
    /// \throws std::runtime_error when the server refuses it.
    void AddActions();

    /// \brief Fail unless the server is there and not running.
    /// \param[in] _call What the caller is about to do.
    void CheckIdle(const char *_call) const;

    /// \brief The world's name.
    std::string worldName;

    /// \brief The server; null once closed.
    std::unique_ptr<ignition::gazebo::Server> server;

    /// \brief The example's system in the server: actions held for a
    /// step() call, the world as created.
    std::shared_ptr<HeldActions> actions;

    /// \brief The reset in place.
    std::unique_ptr<WorldReset> reset;

    /// \brief The server's iteration count when the world was created or
    /// last reset: paused iterations count in 5.4.0.
    uint64_t firstIteration = 0;

    /// \brief The step count when the server was destroyed.
    uint64_t closedAt = 0;

    /// \brief The simulated time when the server was destroyed.
    double closedTime = 0.0;

    /// \brief Whether Step() runs, with the interpreter's lock released.
    bool stepping = false;
  };
}  // namespace example

#endif
