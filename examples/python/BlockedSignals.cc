// SPDX-License-Identifier: Apache-2.0
#include "BlockedSignals.hh"

#include <pthread.h>

#include <system_error>

//////////////////////////////////////////////////
example::BlockedSignals::BlockedSignals()
{
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  const int error = pthread_sigmask(SIG_BLOCK, &held, &this->mask);
  if (error != 0)
  {
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
  }
}

//////////////////////////////////////////////////
example::BlockedSignals::~BlockedSignals()
{
  // Fails only for an invalid set, which this is not.
  pthread_sigmask(SIG_SETMASK, &this->mask, nullptr);
}
