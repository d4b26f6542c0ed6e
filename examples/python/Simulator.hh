// SPDX-License-Identifier: Apache-2.0
/*
 * What every server of the process shares: the collision library's
 * initialisation, a lock for the moments that touch it, the process that
 * created the first server, and the interpreter's exit.
 */
#ifndef EXAMPLES_PYTHON_SIMULATOR_HH_
#define EXAMPLES_PYTHON_SIMULATOR_HH_

#include <mutex>

namespace example
{
  /// \brief The process-wide state of the binding's servers. Every member
  /// may be called from any thread.
  class Simulator
  {
  public:
    /// \brief Take the module's own reference to ODE, the collision
    /// library of the physics system, so that no server's first step
    /// initialises it and no server's destruction tears it down. Called
    /// once, at import, before any server exists.
    static void Load();

    /// \brief The lock held around every server's creation, first step and
    /// destruction: ODE counts its users in one unlocked counter, and the
    /// simulator's signal handler replaces the process's handlers.
    /// \return The lock.
    static std::mutex &Lock();

    /// \brief The lock held around every chunk of a world with mesh
    /// collisions: Debian's ODE keeps one cache for every thread's mesh
    /// collisions (it is built without ODE_EXT_mt_collisions), and two
    /// such worlds stepping at once abort the process.
    /// \return The lock.
    static std::mutex &MeshLock();

    /// \brief Record that this process created a server: a process forked
    /// from it may not use the simulator (its threads are not in the
    /// fork).
    static void Created();

    /// \brief Whether this process is a fork of one that created a server.
    /// \return True in such a child, whose inherited servers must never be
    /// destroyed.
    static bool Inherited();

    /// \brief Why the process may not use the simulator now.
    /// \return Null when it may; otherwise a message for the user.
    static const char *Refusal();

    /// \brief Start a call that uses the simulator, unless the process may
    /// not use it now.
    /// \param[in] _call The call, for the message.
    /// \throws std::runtime_error with Refusal()'s message.
    static void Enter(const char *_call);

    /// \brief End a call that Enter() started.
    static void Leave();

    /// \brief Refuse every call that starts from now on: the interpreter
    /// exits.
    static void Refuse();

    /// \brief Wait until every call that Enter() started has left. Called
    /// after Refuse(), with the interpreter's lock released.
    static void Wait();
  };
}  // namespace example

#endif
