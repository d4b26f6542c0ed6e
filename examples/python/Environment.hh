// SPDX-License-Identifier: Apache-2.0
/*
 * One environment of the Python binding: a world in an Ignition Gazebo 5
 * Server of its own, under a name of the environment's own, stepped from
 * any of the interpreter's threads.
 */
#ifndef EXAMPLES_PYTHON_ENVIRONMENT_HH_
#define EXAMPLES_PYTHON_ENVIRONMENT_HH_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <ignition/gazebo/Server.hh>

#include "HeldActions.hh"
#include "WorldReset.hh"

namespace example
{
  /// \brief A world in a Server of its own. Every call is made with the
  /// interpreter's lock held, from any thread; the constructor, Step() and
  /// Close() let it go while the simulator works.
  class Environment
  {
  public:
    /// \brief Create the server of a world file, the world renamed, and
    /// make sure that the registry holds it.
    /// \param[in] _worldFile An SDF file with one world, a regular file.
    /// Where its world does not declare the ECMProvider system, the
    /// environment adds it.
    /// \param[in] _worldName The name the world gets, under which the
    /// registry then holds it, checked by WorldName; no other live
    /// environment may have it or its topic name.
    /// \throws std::invalid_argument when a live environment has the name
    /// or the file is not a regular file, std::runtime_error when the file
    /// holds no world, the registry does not hold the world once its server
    /// is created, or the process may not use the simulator (Simulator).
    Environment(const std::string &_worldFile, const std::string &_worldName);

    /// \brief Destroy the server, unless Close() did; leave it be in a
    /// forked child.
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
    /// signal handlers, so that Ctrl-C ends the steps with KeyboardInterrupt,
    /// and end early when Stop() was called.
    /// \param[in] _steps The number of steps.
    /// \return The iteration count after the steps.
    /// \throws pybind11::error_already_set when a signal handler raised,
    /// std::runtime_error when the environment is closed, stepping or
    /// running, or the process may not use the simulator.
    uint64_t Step(uint64_t _steps);

    /// \brief Put the world back as it was created, in the same server:
    /// time from zero, the models' poses, velocities and joints, and no
    /// model that was created since.
    /// \throws std::runtime_error when the environment is closed, stepping
    /// or running, or the world did not rewind.
    void Reset();

    /// \brief Ask a Step() under way, on any thread, to return at the end
    /// of its chunk under way. A call while no Step() runs does nothing.
    /// \return True when a Step() was under way.
    bool Stop();

    /// \brief Step the world on the server's own thread, without end, until
    /// Close(). The world must not be read meanwhile.
    /// \throws std::runtime_error when the environment is closed or running.
    void Start();

    /// \brief Stop and destroy the server; the registry then holds the
    /// world no more. Closing a closed environment does nothing.
    /// \throws std::runtime_error during Step(), or when the process may
    /// not use the simulator.
    void Close();

    /// \brief Whether another thread must not use the world now: Step()
    /// runs on another thread, or the world runs in the background.
    /// \return True while either holds.
    bool BusyElsewhere() const;

    /// \brief Close every live environment at the interpreter's exit,
    /// before the registry and the simulator are torn down: refuse new
    /// calls, stop every Step() under way at its chunk, wait for the calls
    /// under way, then destroy the servers.
    static void CloseAll();

  private:
    /// \brief Create the server, under the simulator's lock, with the
    /// interpreter's lock released; add the provider where the world does
    /// not declare it.
    /// \param[in] _worldFile The world file, a regular file.
    /// \return Whether the world declares the provider itself.
    bool Create(const std::string &_worldFile);

    /// \brief Add the example's system to the new server and take the
    /// world's first iteration, paused, in which the physics system creates
    /// its entities and the example's system records the world. Called
    /// with the simulator's lock held.
    /// \throws std::runtime_error when the server refuses the system.
    void AddActions();

    /// \brief Add the ECMProvider system, by the path the module was built
    /// with, to the world. Called with the interpreter's lock released.
    void AddProvider();

    /// \brief Fail unless the registry holds the world.
    /// \param[in] _declared Whether the world declares the provider.
    void CheckStored(bool _declared) const;

    /// \brief Fail unless the server is there and not running.
    /// \param[in] _call What the caller is about to do.
    void CheckIdle(const char *_call) const;

    /// \brief Take the world's first step, under the simulator's lock.
    /// Called with the interpreter's lock released.
    /// \return Whether the server ran.
    bool FirstStep();

    /// \brief Run a chunk of steps, holding Simulator::MeshLock() for a
    /// world with mesh collisions. Called with the interpreter's lock
    /// released.
    /// \param[in] _steps The chunk's steps.
    /// \return Whether the server ran.
    bool RunChunk(uint64_t _steps);

    /// \brief Destroy the server under the simulator's lock, then give the
    /// name back; in a forked child, leave the server be. Does nothing once
    /// closed.
    /// \param[in] _release Whether to let the interpreter's lock go
    /// meanwhile: only within a call that the interpreter's exit waits for,
    /// or in the exit itself, since a thread that takes the lock back
    /// after the exit began is ended on the spot.
    void Destroy(bool _release);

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

    /// \brief Whether the environment holds its name in LiveWorlds.
    bool reserved = false;

    /// \brief Whether a collision of the world has a mesh: its chunks
    /// hold Simulator::MeshLock().
    bool meshes = false;

    /// \brief Whether the world took its first step.
    bool stepped = false;

    /// \brief Whether Start() runs the world in the background.
    bool background = false;

    /// \brief The thread in Step(); the default id when none is.
    std::thread::id stepper;

    /// \brief Whether Stop() asked the Step() under way to return.
    std::atomic<bool> stopRequested{false};
  };
}  // namespace example

#endif
