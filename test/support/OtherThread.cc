// SPDX-License-Identifier: Apache-2.0
/*
 * Runs a call on another thread with a time limit.
 */
#include "OtherThread.hh"

#include <future>
#include <memory>
#include <thread>

//////////////////////////////////////////////////
bool travine::test::CompletesOnOtherThread(const std::function<void()> &_call,
                                           std::chrono::milliseconds _limit)
{
  // The thread owns the task, so that nothing it uses goes away when the
  // wait below gives up on it.
  auto task = std::make_shared<std::packaged_task<void()>>(_call);
  std::future<void> done = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (done.wait_for(_limit) != std::future_status::ready)
  {
    return false;
  }
  done.get();
  return true;
}
