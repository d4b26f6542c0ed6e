// SPDX-License-Identifier: Apache-2.0
/*
 * Keeps the interpreter's SIGINT and SIGTERM handlers while the simulator
 * creates a Server: Ignition Common's SignalHandler, a member of every
 * Server, replaces both with its own, which logs and allocates inside the
 * signal handler and keeps the signals from the interpreter for good.
 */
#ifndef EXAMPLES_PYTHON_INTERPRETERSIGNALS_HH_
#define EXAMPLES_PYTHON_INTERPRETERSIGNALS_HH_

#include <signal.h>

#include "BlockedSignals.hh"

namespace example
{
  /// \brief For its lifetime, holds SIGINT and SIGTERM back from the
  /// calling thread and remembers their handlers; on destruction puts the
  /// handlers back, then lets the signals through again. A signal that came
  /// meanwhile is then delivered to the interpreter's handler. Threads
  /// started meanwhile keep the signals blocked, so that none lands on a
  /// thread of the simulator's own. The handlers are the process's: only
  /// one thread at a time may hold one (Simulator::Lock()).
  class InterpreterSignals
  {
  public:
    /// \brief Block the two signals and remember their handlers.
    /// \throws std::system_error when the mask or a handler cannot be read.
    InterpreterSignals();

    /// \brief Put the remembered handlers back and restore the mask.
    ~InterpreterSignals();

    InterpreterSignals(const InterpreterSignals &) = delete;
    InterpreterSignals &operator=(const InterpreterSignals &) = delete;

  private:
    /// \brief The signals held back, until the handlers are back.
    BlockedSignals blocked;

    /// \brief SIGINT's handler before the constructor.
    struct sigaction interrupt;

    /// \brief SIGTERM's handler before the constructor.
    struct sigaction terminate;
  };
}  // namespace example

#endif
