// SPDX-License-Identifier: Apache-2.0
/*
 * The ECMProvider system in Ignition Gazebo 5's real server, in a host that
 * blocks SIGINT and SIGTERM in every thread and waits for them on a thread
 * of its own, as a sigwait() or signalfd host does. No stop runs in a
 * signal handler there: the waiting thread asks the server-control service
 * to stop, or destroys the server itself, and the world goes with its ECM
 * on whichever thread destroys it, also when the provider came with a model
 * spawned while the world ran.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "support/ConsoleCapture.hh"
#include "support/RealServerHost.hh"
#include "support/Verdict.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::test::WorldRecord;

namespace
{
  /// \brief The stop signals, blocked in every thread of this process.
  /// \return SIGINT and SIGTERM.
  sigset_t StopSignals()
  {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
  }
}  // namespace

//////////////////////////////////////////////////
// SIGINT reaches the waiting thread, which asks the control service to
// stop; the host's main thread destroys the server. The provider comes
// with the world, or with a model spawned while it runs.
TEST(BlockedSignals, TheWaitingThreadStopsTheServer)
{
  for (const bool spawned : {false, true})
  {
    SCOPED_TRACE(spawned ? "spawned" : "in the world");
    WorldRecord record;
    record.name = "default";
    record.lookupsPerStep = 2000;
    if (spawned)
    {
      record.spawn = {travine::test::ProducerModel("robot")};
    }
    bool heldAfterRun = false;

    const auto lines = travine::test::CaptureConsole([&] {
      auto server = travine::test::StartServer(
          travine::test::WorldSdf("default",
                                  spawned ? "" : travine::test::Producer()),
          record);
      std::thread waiter([] {
        const sigset_t signals = StopSignals();
        int received = 0;
        sigwait(&signals, &received);
        travine::test::RequestStop();
      });
      std::thread interrupter([&] {
        travine::test::WaitForSteps(record, record.spawnAtStep + 3);
        kill(getpid(), SIGINT);
      });
      server->Run(true, 0, false);
      interrupter.join();
      waiter.join();
      heldAfterRun = ECMSingleton::Instance().hasWorld("default");
    });

    EXPECT_TRUE(heldAfterRun);
    travine::test::ExpectGoneWithTheECM(record, lines);
  }
}

//////////////////////////////////////////////////
// SIGTERM reaches the waiting thread, which destroys the server while the
// main thread waits for it in registry lookups.
TEST(BlockedSignals, TheWaitingThreadDestroysTheServer)
{
  WorldRecord record;
  record.name = "default";
  std::atomic<bool> done{false};

  const auto lines = travine::test::CaptureConsole([&] {
    auto server = travine::test::StartServer(
        travine::test::WorldSdf("default", travine::test::Producer()), record);
    ASSERT_TRUE(server->Run(false, 0, false));
    std::thread waiter([&] {
      const sigset_t signals = StopSignals();
      int received = 0;
      sigwait(&signals, &received);
      server.reset();
      done = true;
    });
    travine::test::WaitForSteps(record, 3);
    kill(getpid(), SIGTERM);
    while (!done)
    {
      static_cast<void>(ECMSingleton::Instance().hasWorld("default"));
    }
    waiter.join();
  });

  travine::test::ExpectGoneWithTheECM(record, lines);
}

int main(int _argc, char **_argv)
{
  // Before any thread starts, so that every thread inherits the mask.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  travine::test::PrepareProcess();
  ::testing::InitGoogleTest(&_argc, _argv);
  return RUN_ALL_TESTS();
}
