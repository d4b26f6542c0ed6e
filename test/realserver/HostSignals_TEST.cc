// SPDX-License-Identifier: Apache-2.0
/*
 * The ECMProvider system in Ignition Gazebo 5's real server, stopped by
 * SIGINT or SIGTERM in hosts that set their signals up in different ways.
 * The stop then runs inside Ignition Common's signal handler, on whichever
 * thread took the signal; the provider does nothing there, so the world
 * stays reachable until the server is destroyed, and goes with its ECM on
 * the destroying thread. A registry call inside the handler could hang the
 * process: each test runs under a time limit.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/ConsoleCapture.hh"
#include "support/RealServerHost.hh"
#include "support/Verdict.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::ConsoleLines;
using travine::test::ExpectGoneWithTheECM;
using travine::test::Producer;
using travine::test::WorldRecord;
using travine::test::WorldSdf;

namespace
{
  /// \brief Rounds of the cases whose fault shows only at some timings.
  constexpr int kRounds = 10;

  /// \brief Block or unblock the stop signals on the calling thread.
  /// \param[in] _how SIG_BLOCK or SIG_UNBLOCK.
  void MaskStopSignals(const int _how)
  {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(_how, &signals, nullptr);
  }

  /// \brief Send a signal to a thread once the world has stepped and is in
  /// its registry lookups, where a handler that called the registry would
  /// find its lock taken.
  /// \param[in] _record The world.
  /// \param[in] _thread The thread.
  /// \param[in] _signal The signal.
  /// \return The thread that sends it; join it.
  std::thread InterruptInLookups(const WorldRecord &_record,
                                 const pthread_t _thread, const int _signal)
  {
    return std::thread([&_record, _thread, _signal] {
      travine::test::WaitForSteps(_record, 3);
      travine::test::WaitUntil([&] { return _record.inLookups.load(); });
      pthread_kill(_thread, _signal);
    });
  }

  /// \brief A blocking run on this thread, stopped by a signal to it.
  /// \param[in] _signal The signal.
  /// \param[in] _blockWhileCreating Whether the stop signals are blocked
  /// while the server is created, and so while the provider is configured.
  void SignalDuringABlockingRun(const int _signal,
                                const bool _blockWhileCreating)
  {
    WorldRecord record;
    record.name = "default";
    record.lookupsPerStep = 20000;
    bool heldAfterRun = false;

    const ConsoleLines lines = CaptureConsole([&] {
      if (_blockWhileCreating)
      {
        MaskStopSignals(SIG_BLOCK);
      }
      auto server =
          travine::test::StartServer(WorldSdf("default", Producer()), record);
      MaskStopSignals(SIG_UNBLOCK);
      std::thread interrupter =
          InterruptInLookups(record, pthread_self(), _signal);
      server->Run(true, 0, false);
      interrupter.join();
      heldAfterRun = ECMSingleton::Instance().hasWorld("default");
    });

    EXPECT_GE(record.steps, 3);
    EXPECT_TRUE(heldAfterRun) << "the stop inside the handler cleaned";
    ExpectGoneWithTheECM(record, lines);
  }
  /// \brief A non-blocking run stopped by a signal, then the server
  /// destroyed on this thread.
  /// \param[in] _blockAfterCreating Whether this thread blocks the stop
  /// signals once the server exists.
  /// \param[in] _send Sends the signal, once the world has stepped.
  void SignalDuringANonBlockingRun(const bool _blockAfterCreating,
                                   const std::function<void()> &_send)
  {
    WorldRecord record;
    record.name = "default";
    bool heldAfterStop = false;

    const ConsoleLines lines = CaptureConsole([&] {
      auto server =
          travine::test::StartServer(WorldSdf("default", Producer()), record);
      if (_blockAfterCreating)
      {
        MaskStopSignals(SIG_BLOCK);
      }
      ASSERT_TRUE(server->Run(false, 0, false));
      travine::test::WaitForSteps(record, 3);
      _send();
      travine::test::WaitUntil([&] { return !server->Running(); });
      heldAfterStop = ECMSingleton::Instance().hasWorld("default");
      server.reset();
    });

    EXPECT_TRUE(heldAfterStop) << "the stop inside the handler cleaned";
    ExpectGoneWithTheECM(record, lines);
  }
}  // namespace

//////////////////////////////////////////////////
// The signal on the simulation thread, the host's own in a blocking run
// of one world, while it is inside registry lookups.
TEST(HostSignals, SigintDuringABlockingRun)
{
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    SignalDuringABlockingRun(SIGINT, false);
  }
}

//////////////////////////////////////////////////
TEST(HostSignals, SigtermDuringABlockingRun)
{
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    SignalDuringABlockingRun(SIGTERM, false);
  }
}

//////////////////////////////////////////////////
// A host that blocks the stop signals while it creates the server, then
// unblocks them and runs it: the provider was configured with the signals
// blocked, and the handler later runs on that same thread.
TEST(HostSignals, BlocksWhileCreatingThenUnblocks)
{
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    SignalDuringABlockingRun(SIGINT, true);
  }
}

//////////////////////////////////////////////////
// A non-blocking run, the signal on the host's main thread while it waits:
// the handler runs there, the world's thread goes on to the end of its
// step, and the host destroys the server.
TEST(HostSignals, SigintOnTheMainThreadDuringANonBlockingRun)
{
  SignalDuringANonBlockingRun(false,
                              [] { pthread_kill(pthread_self(), SIGINT); });
}

//////////////////////////////////////////////////
// A host that blocks the stop signals on its main thread after creating
// the server: a signal sent to the process lands on one of the threads
// created before, which do not block it, and the main thread destroys the
// server.
TEST(HostSignals, BlocksAfterCreating)
{
  SignalDuringANonBlockingRun(true, [] { kill(getpid(), SIGINT); });
}

//////////////////////////////////////////////////
// A host whose worker thread blocks the stop signals, runs the server and
// destroys it, while its main thread, which does not, makes registry
// lookups: SIGINT runs the stop in the handler on the main thread, inside
// the lookups, and the world goes with its ECM on the worker.
TEST(HostSignals, DestroyedOnABlockedWorker)
{
  WorldRecord record;
  record.name = "default";
  std::atomic<bool> done{false};
  bool heldAfterRun = false;

  const ConsoleLines lines = CaptureConsole([&] {
    const pthread_t mainThread = pthread_self();
    std::thread worker([&] {
      MaskStopSignals(SIG_BLOCK);
      auto server =
          travine::test::StartServer(WorldSdf("default", Producer()), record);
      server->Run(true, 0, false);
      heldAfterRun = ECMSingleton::Instance().hasWorld("default");
      server.reset();
      done = true;
    });
    std::thread interrupter([&] {
      travine::test::WaitForSteps(record, 3);
      pthread_kill(mainThread, SIGINT);
    });
    while (!done)
    {
      static_cast<void>(ECMSingleton::Instance().hasWorld("default"));
    }
    interrupter.join();
    worker.join();
  });

  EXPECT_TRUE(heldAfterRun) << "the stop inside the handler cleaned";
  ExpectGoneWithTheECM(record, lines);
}

int main(int _argc, char **_argv)
{
  travine::test::PrepareProcess();
  ::testing::InitGoogleTest(&_argc, _argv);
  return RUN_ALL_TESTS();
}
