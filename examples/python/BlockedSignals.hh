// SPDX-License-Identifier: Apache-2.0
/*
 * Holds SIGINT and SIGTERM back from the calling thread, and from every
 * thread it starts meanwhile: the simulator starts threads in a server's
 * creation and in a run, and none of them may take the interpreter's
 * signals.
 */
#ifndef EXAMPLES_PYTHON_BLOCKEDSIGNALS_HH_
#define EXAMPLES_PYTHON_BLOCKEDSIGNALS_HH_

#include <pthread.h>
#include <signal.h>

namespace example
{
  /// \brief For its lifetime, blocks SIGINT and SIGTERM in the calling
  /// thread's signal mask, and nothing else: it changes no process-wide
  /// state, so that any number of threads may hold one at once. A signal
  /// that came meanwhile is delivered once the mask is restored, or to
  /// another thread that does not block it. In a thread other than the
  /// receiver (SetReceiver()), a signal still pending at the restore is
  /// sent on to the receiver instead of being taken by this thread.
  class BlockedSignals
  {
  public:
    /// \brief Block the two signals.
    /// \throws std::system_error when the mask cannot be changed.
    BlockedSignals();

    /// \brief Send a signal that came meanwhile on to the receiver, unless
    /// this is the receiver, then restore the calling thread's mask.
    ~BlockedSignals();

    BlockedSignals(const BlockedSignals &) = delete;
    BlockedSignals &operator=(const BlockedSignals &) = delete;

    /// \brief Name the thread that runs the interpreter's handlers (its
    /// main thread). Python runs them there alone: a signal that another
    /// thread takes only marks them as due, and a main thread waiting in
    /// join() is never woken. In a fork's child the forking thread, which
    /// the interpreter makes its main thread, becomes the receiver.
    /// \param[in] _thread The receiver.
    static void SetReceiver(pthread_t _thread);

  private:
    /// \brief Take each of the signals that the restore lets through and
    /// that is pending, and send it to the receiver.
    void HandOver() const;

    /// \brief The calling thread's signal mask before the constructor.
    sigset_t mask;
  };
}  // namespace example

#endif
