// SPDX-License-Identifier: Apache-2.0
#include "BlockedSignals.hh"

#include <atomic>
#include <mutex>
#include <system_error>

namespace
{
  /// \brief The thread that a held-back signal is sent on to.
  std::atomic<pthread_t> receiver{};

  /// \brief Whether a receiver was named.
  std::atomic<bool> named{false};

  /// \brief The fork handler of the child, whose only thread is the one
  /// that forked.
  void OnFork()
  {
    receiver = pthread_self();
  }

  /// \brief The two signals held back.
  sigset_t Held()
  {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    return held;
  }
}  // namespace

//////////////////////////////////////////////////
example::BlockedSignals::BlockedSignals()
{
  const sigset_t held = Held();
  const int error = pthread_sigmask(SIG_BLOCK, &held, &this->mask);
  if (error != 0)
  {
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
  }
}

//////////////////////////////////////////////////
example::BlockedSignals::~BlockedSignals()
{
  this->HandOver();
  // Fails only for an invalid set, which this is not.
  pthread_sigmask(SIG_SETMASK, &this->mask, nullptr);
}

//////////////////////////////////////////////////
void example::BlockedSignals::SetReceiver(pthread_t _thread)
{
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, &OnFork); });
  receiver = _thread;
  named = true;
}

//////////////////////////////////////////////////
void example::BlockedSignals::HandOver() const
{
  const pthread_t target = receiver;
  if (!named || pthread_equal(target, pthread_self()) != 0)
  {
    return;
  }
  // A process-directed signal pending now would be taken by this thread as
  // soon as its mask lets it through, even while the receiver, woken for
  // it, is about to run.
  sigset_t released = Held();
  for (const int number : {SIGINT, SIGTERM})
  {
    if (sigismember(&this->mask, number) == 1)
    {
      sigdelset(&released, number);
    }
  }
  const timespec now{0, 0};
  for (int number = sigtimedwait(&released, nullptr, &now); number > 0;
       number = sigtimedwait(&released, nullptr, &now))
  {
    pthread_kill(target, number);
  }
}
