// SPDX-License-Identifier: Apache-2.0
/*
 * Holds SIGINT and SIGTERM back from the calling thread, and from every
 * thread it starts meanwhile: the simulator starts threads in a server's
 * creation and in a run, and none of them may take the interpreter's
 * signals.
 */
#ifndef EXAMPLES_PYTHON_BLOCKEDSIGNALS_HH_
#define EXAMPLES_PYTHON_BLOCKEDSIGNALS_HH_

#include <signal.h>

namespace example
{
  /// \brief For its lifetime, blocks SIGINT and SIGTERM in the calling
  /// thread's signal mask, and nothing else: it changes no process-wide
  /// state, so that any number of threads may hold one at once. A signal
  /// that came meanwhile is delivered once the mask is restored, or to
  /// another thread that does not block it.
  class BlockedSignals
  {
  public:
    /// \brief Block the two signals.
    /// \throws std::system_error when the mask cannot be changed.
    BlockedSignals();

    /// \brief Restore the calling thread's mask.
    ~BlockedSignals();

    BlockedSignals(const BlockedSignals &) = delete;
    BlockedSignals &operator=(const BlockedSignals &) = delete;

  private:
    /// \brief The calling thread's signal mask before the constructor.
    sigset_t mask;
  };
}  // namespace example

#endif
