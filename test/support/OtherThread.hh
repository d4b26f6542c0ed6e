// SPDX-License-Identifier: Apache-2.0
/*
 * Runs a call on another thread with a time limit, so that a test shows a
 * lock that was never released as a failure instead of hanging.
 */
#ifndef TEST_SUPPORT_OTHERTHREAD_HH_
#define TEST_SUPPORT_OTHERTHREAD_HH_

#include <chrono>
#include <functional>

namespace travine
{
  namespace test
  {
    /// \brief Run a call on a new thread and wait for it to return, at
    /// most for a time limit. A call still running when the limit passes
    /// is left to its thread, which is detached: the call must then only
    /// reach objects that live until the process exits, such as the
    /// registry, or objects it shares ownership of.
    /// \param[in] _call What to run; an exception it throws is rethrown.
    /// \param[in] _limit How long to wait.
    /// \return True when the call returned within the limit.
    bool CompletesOnOtherThread(const std::function<void()> &_call,
                                std::chrono::milliseconds _limit);
  }  // namespace test
}  // namespace travine

#endif
