// SPDX-License-Identifier: Apache-2.0
#include "Simulator.hh"

#include <ode/odeinit.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

namespace
{
  /// \brief The calls under way and the exit, under one lock.
  struct Calls
  {
    /// \brief Guards the members below.
    std::mutex mutex;

    /// \brief Signalled when the last call leaves.
    std::condition_variable idle;

    /// \brief The calls under way.
    unsigned int count = 0;

    /// \brief Whether the interpreter exits.
    bool exiting = false;
  };

  /// \brief The process's calls.
  /// \return The one record, never destroyed: daemon threads may leave
  /// after the interpreter's exit functions ran.
  Calls &TheCalls()
  {
    static Calls *calls = new Calls;
    return *calls;
  }

  /// \brief Whether this process is a fork of one that had created a
  /// server: set in the child by the fork handler, so that the check that
  /// every read and action makes costs no system call.
  std::atomic<bool> forked{false};

  /// \brief The fork handler of the child.
  void OnFork()
  {
    forked = true;
  }

  /// \brief The message of a forked child.
  constexpr const char *kForked =
      "this process was forked from one that had created a server, whose "
      "simulator threads the fork did not copy: start subprocesses with "
      "multiprocessing's \"spawn\" or \"forkserver\" method "
      "(multiprocessing.get_context(\"spawn\"))";

  /// \brief The message at the interpreter's exit.
  constexpr const char *kExiting = "the interpreter is exiting";
}  // namespace

//////////////////////////////////////////////////
void example::Simulator::Load()
{
  // Never matched by dCloseODE(): the count stays above zero while the
  // module is loaded, which is until the process ends.
  dInitODE2(0);
}

//////////////////////////////////////////////////
std::mutex &example::Simulator::Lock()
{
  static std::mutex *lock = new std::mutex;
  return *lock;
}

//////////////////////////////////////////////////
std::mutex &example::Simulator::MeshLock()
{
  static std::mutex *lock = new std::mutex;
  return *lock;
}

//////////////////////////////////////////////////
void example::Simulator::Created()
{
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, &OnFork); });
}

//////////////////////////////////////////////////
bool example::Simulator::Inherited()
{
  return forked.load(std::memory_order_relaxed);
}

//////////////////////////////////////////////////
const char *example::Simulator::Refusal()
{
  if (Inherited())
  {
    return kForked;
  }
  Calls &calls = TheCalls();
  const std::lock_guard<std::mutex> lock(calls.mutex);
  return calls.exiting ? kExiting : nullptr;
}

//////////////////////////////////////////////////
void example::Simulator::Enter(const char *_call)
{
  if (Inherited())
  {
    throw std::runtime_error(std::string(_call) + ": " + kForked);
  }
  Calls &calls = TheCalls();
  const std::lock_guard<std::mutex> lock(calls.mutex);
  if (calls.exiting)
  {
    throw std::runtime_error(std::string(_call) + ": " + kExiting);
  }
  ++calls.count;
}

//////////////////////////////////////////////////
void example::Simulator::Leave()
{
  Calls &calls = TheCalls();
  const std::lock_guard<std::mutex> lock(calls.mutex);
  if (--calls.count == 0)
  {
    calls.idle.notify_all();
  }
}

//////////////////////////////////////////////////
void example::Simulator::Refuse()
{
  Calls &calls = TheCalls();
  const std::lock_guard<std::mutex> lock(calls.mutex);
  calls.exiting = true;
}

//////////////////////////////////////////////////
void example::Simulator::Wait()
{
  Calls &calls = TheCalls();
  std::unique_lock<std::mutex> lock(calls.mutex);
  calls.idle.wait(lock, [&calls] { return calls.count == 0; });
}
