// SPDX-License-Identifier: Apache-2.0
/*
 * The example system in Ignition Gazebo 5's real server, in a host that
 * blocks SIGINT and SIGTERM in every thread and waits for them on a thread
 * of its own, which then asks the server-control service to stop. No stop
 * event runs in a signal handler there; the example, which cannot tell the
 * service's thread from one inside a handler, must still remove its world
 * before the world's ECM goes, at the stop of the server's destruction on
 * the thread that created it.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "realserver/RealServerHost.hh"
#include "support/ConsoleCapture.hh"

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
TEST(BlockedSignals, SigintReachesTheHostWhichStopsTheServer)
{
  for (int round = 0; round < 3; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    WorldRecord record;
    record.name = "default";
    record.lookupsPerStep = 2000;

    const auto lines = travine::test::CaptureConsole([&] {
      auto server = travine::test::StartServer(
          travine::test::WorldSdf("default", travine::test::kExampleSystem),
          record);
      std::thread waiter([] {
        const sigset_t signals = StopSignals();
        int received = 0;
        sigwait(&signals, &received);
        EXPECT_TRUE(travine::test::RequestStop());
      });
      std::thread interrupter([&] {
        if (travine::test::WaitForSteps(record, 3))
        {
          kill(getpid(), SIGINT);
        }
      });
      server->Run(true, 0, false);
      interrupter.join();
      waiter.join();
    });

    EXPECT_FALSE(record.heldAtDestruction);
    EXPECT_TRUE(record.ecmDestroyed);
    EXPECT_THAT(ECMSingleton::Instance().worldNames(), ::testing::IsEmpty());
    EXPECT_THAT(lines.err, ::testing::IsEmpty());
  }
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
