// SPDX-License-Identifier: Apache-2.0
#include "InterpreterSignals.hh"

#include <pthread.h>

#include <cerrno>
#include <system_error>

namespace
{
  /// \brief Throw the error of a failed call.
  /// \param[in] _error The error number.
  /// \param[in] _what The call that failed.
  [[noreturn]] void Fail(int _error, const char *_what)
  {
    throw std::system_error(_error, std::generic_category(), _what);
  }
}  // namespace

//////////////////////////////////////////////////
example::InterpreterSignals::InterpreterSignals()
{
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  const int error = pthread_sigmask(SIG_BLOCK, &held, &this->mask);
  if (error != 0)
  {
    Fail(error, "pthread_sigmask");
  }
  if (sigaction(SIGINT, nullptr, &this->interrupt) != 0 ||
      sigaction(SIGTERM, nullptr, &this->terminate) != 0)
  {
    const int saved = errno;
    pthread_sigmask(SIG_SETMASK, &this->mask, nullptr);
    Fail(saved, "sigaction");
  }
}

//////////////////////////////////////////////////
example::InterpreterSignals::~InterpreterSignals()
{
  // Both calls only fail for an invalid signal or set, which these are not.
  sigaction(SIGINT, &this->interrupt, nullptr);
  sigaction(SIGTERM, &this->terminate, nullptr);
  pthread_sigmask(SIG_SETMASK, &this->mask, nullptr);
}
