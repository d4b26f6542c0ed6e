// SPDX-License-Identifier: Apache-2.0
/*
 * Prints the stack of a test process that crashes.
 */
#include "CrashReport.hh"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace
{
  /// \brief The process's stderr as it was before any capture.
  int reportFd = -1;

  /// \brief Write a text, as a signal handler may.
  /// \param[in] _text The text.
  void Write(const char *_text)
  {
    static_cast<void>(write(reportFd, _text, std::strlen(_text)));
  }

  /// \brief Write the signal and the stack, then die of the signal: the
  /// handler was reset to the default on entry, and the signal raised
  /// here is delivered once the handler returns.
  /// \param[in] _signal The signal.
  void Report(const int _signal)
  {
    Write("\n*** the test process crashed: ");
    Write(sigabbrev_np(_signal) != nullptr ? sigabbrev_np(_signal) : "?");
    Write("; its stack:\n");
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), reportFd);
    raise(_signal);
  }
}  // namespace

//////////////////////////////////////////////////
void travine::test::ReportCrashes()
{
  reportFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  // The first backtrace() loads the unwinder, which allocates: done here,
  // not in the handler.
  void *frame = nullptr;
  static_cast<void>(backtrace(&frame, 1));
  struct sigaction action = {};
  action.sa_handler = Report;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
  {
    sigaction(signal, &action, nullptr);
  }
}
