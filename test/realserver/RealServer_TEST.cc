// SPDX-License-Identifier: Apache-2.0
/*
 * The example system in Ignition Gazebo 5's real server, on each path by
 * which the server ends a world: destroyed after running or without ever
 * running, SIGINT during a blocking run, the server-control service's stop
 * racing the destructor's, and two servers with one world name. On every
 * path the world is stored in Configure, found by the consumer example,
 * gone from the registry by the time its ECM is destroyed, and the normal
 * path writes no error line.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "realserver/RealServerHost.hh"
#include "support/ConsoleCapture.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::ConsoleLines;
using travine::test::kExampleSystem;
using travine::test::WorldRecord;
using travine::test::WorldSdf;

namespace
{
  /// \brief Rounds of the cases whose fault shows only at some timings.
  constexpr int kRounds = 10;

  /// \brief Check what every path must end with.
  /// \param[in] _record The world.
  /// \param[in] _lines What the console received.
  /// \param[in] _errors The error lines expected.
  void ExpectLeftBeforeTheECM(const WorldRecord &_record,
                              const ConsoleLines &_lines,
                              const std::vector<std::string> &_errors = {})
  {
    EXPECT_TRUE(_record.ecmDestroyed);
    EXPECT_FALSE(_record.heldAtDestruction)
        << "the registry held world " << _record.name
        << " as its ECM was destroyed";
    EXPECT_THAT(ECMSingleton::Instance().worldNames(), ::testing::IsEmpty());
    EXPECT_EQ(_lines.err, _errors);
  }

  /// \brief One world, run or not, then destroyed.
  struct WorldCase
  {
    /// \brief The case's name.
    const char *name;

    /// \brief The world's elements.
    std::string content;

    /// \brief The steps to run; none to destroy the server unrun.
    int steps;
  };

  /// \brief Print a case by its name.
  /// \param[in] _case The case.
  /// \param[in] _out The stream.
  void PrintTo(const WorldCase &_case, std::ostream *_out)
  {
    *_out << _case.name;
  }

  /// \brief One world's path, from a table of cases.
  class RealServerWorld : public ::testing::TestWithParam<WorldCase>
  {
  };
}  // namespace

//////////////////////////////////////////////////
TEST_P(RealServerWorld, StoredInConfigureAndGoneBeforeTheECM)
{
  const WorldCase &world = GetParam();
  WorldRecord record;
  record.name = "arena";
  const travine::test::Consumer consumer;

  const ConsoleLines lines = CaptureConsole([&] {
    auto server =
        travine::test::StartServer(WorldSdf("arena", world.content), record);
    EXPECT_EQ(consumer.Finder().FindECM("arena"), record.ecm);
    EXPECT_EQ(consumer.Finder().FindEventManager("arena"), record.eventMgr);
    EXPECT_EQ(ECMSingleton::Instance().worldNames(),
              std::vector<std::string>{"arena"});
    if (world.steps > 0)
    {
      EXPECT_TRUE(server->Run(true, world.steps, false));
      EXPECT_EQ(record.steps, world.steps);
    }
  });

  ASSERT_NE(record.ecm, nullptr);
  ExpectLeftBeforeTheECM(record, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RealServerWorld,
    ::testing::Values(
        WorldCase{"RunThenDestroyed", kExampleSystem, 5},
        WorldCase{"DestroyedWithoutRunning", kExampleSystem, 0},
        // The system's entity is the model; it stores the world's name.
        WorldCase{"DeclaredInAModel",
                  std::string(R"(<model name="robot"><static>true</static>)"
                              R"(<link name="body"/>)") +
                      kExampleSystem + "</model>",
                  5}),
    [](const ::testing::TestParamInfo<WorldCase> &_info) {
      return std::string(_info.param.name);
    });

//////////////////////////////////////////////////
// SIGINT on the simulation thread while it is inside registry lookups: the
// stop event runs in Ignition Common's signal handler, where the example
// leaves the registry alone; the destructor's stop then removes the world.
TEST(RealServer, SigintDuringABlockingRun)
{
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    WorldRecord record;
    record.name = "default";
    record.lookupsPerStep = 20000;
    bool heldAfterRun = false;

    const ConsoleLines lines = CaptureConsole([&] {
      auto server = travine::test::StartServer(
          WorldSdf("default", kExampleSystem), record);
      const pthread_t simulationThread = pthread_self();
      // The signal lands in the lookups, not in the simulator's own code,
      // where Ignition Common's handler, which logs and allocates, could
      // find the console's lock or the allocator's taken.
      std::thread interrupter([&] {
        if (travine::test::WaitForSteps(record, 3) &&
            travine::test::WaitUntil([&] { return record.inLookups.load(); }))
        {
          pthread_kill(simulationThread, SIGINT);
        }
      });
      server->Run(true, 0, false);
      interrupter.join();
      heldAfterRun = ECMSingleton::Instance().hasWorld("default");
    });

    EXPECT_GE(record.steps, 3);
    EXPECT_TRUE(heldAfterRun) << "the stop inside the handler cleaned";
    ExpectLeftBeforeTheECM(record, lines);
  }
}

//////////////////////////////////////////////////
// A host whose worker thread blocks the stop signals and runs the server,
// while its main thread, which does not, makes registry lookups: SIGINT
// runs the stop event in the handler on the main thread, where the
// example must leave the registry alone although the signal mask there
// looks like the worker's.
TEST(RealServer, SigintOnAThreadThatIsNotTheServers)
{
  WorldRecord record;
  record.name = "default";
  std::atomic<bool> done{false};
  bool heldAfterRun = false;

  const ConsoleLines lines = CaptureConsole([&] {
    const pthread_t mainThread = pthread_self();
    std::thread worker([&] {
      sigset_t signals;
      sigemptyset(&signals);
      sigaddset(&signals, SIGINT);
      sigaddset(&signals, SIGTERM);
      pthread_sigmask(SIG_BLOCK, &signals, nullptr);
      auto server = travine::test::StartServer(
          WorldSdf("default", kExampleSystem), record);
      server->Run(true, 0, false);
      heldAfterRun = ECMSingleton::Instance().hasWorld("default");
      server.reset();
      done = true;
    });
    std::thread interrupter([&] {
      if (travine::test::WaitForSteps(record, 3))
      {
        pthread_kill(mainThread, SIGINT);
      }
    });
    while (!done)
    {
      static_cast<void>(ECMSingleton::Instance().hasWorld("default"));
    }
    interrupter.join();
    worker.join();
  });

  EXPECT_TRUE(heldAfterRun) << "the stop inside the handler cleaned";
  ExpectLeftBeforeTheECM(record, lines);
}

//////////////////////////////////////////////////
// The control service stops the server from a thread of its own, and the
// destructor stops it again, maybe at the same time: one removal, no
// "not found" line.
TEST(RealServer, ControlServiceStopAndDestructor)
{
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    WorldRecord record;
    record.name = "default";

    const ConsoleLines lines = CaptureConsole([&] {
      auto server = travine::test::StartServer(
          WorldSdf("default", kExampleSystem), record);
      ASSERT_TRUE(server->Run(false, 0, false));
      ASSERT_TRUE(travine::test::WaitForSteps(record, 3));
      EXPECT_TRUE(travine::test::RequestStop());
      server.reset();
    });

    ExpectLeftBeforeTheECM(record, lines);
  }
}

//////////////////////////////////////////////////
// Two servers in one process, one world name: the first store wins, the
// refused system cleans nothing, and the first world stays until its own
// stop.
TEST(RealServer, TwoServersOneWorldName)
{
  WorldRecord first;
  first.name = "default";
  WorldRecord second;
  second.name = "default";
  const travine::test::Consumer consumer;
  bool heldAfterFirst = true;

  const ConsoleLines lines = CaptureConsole([&] {
    auto firstServer =
        travine::test::StartServer(WorldSdf("default", kExampleSystem), first);
    auto secondServer =
        travine::test::StartServer(WorldSdf("default", kExampleSystem), second);
    ASSERT_TRUE(firstServer->Run(false, 0, false));
    ASSERT_TRUE(secondServer->Run(false, 0, false));
    ASSERT_TRUE(travine::test::WaitForSteps(first, 3));
    ASSERT_TRUE(travine::test::WaitForSteps(second, 3));
    EXPECT_EQ(consumer.Finder().FindECM("default"), first.ecm);
    EXPECT_EQ(consumer.Finder().FindEventManager("default"), first.eventMgr);

    firstServer.reset();
    heldAfterFirst = ECMSingleton::Instance().hasWorld("default");
  });

  EXPECT_NE(first.ecm, second.ecm);
  EXPECT_FALSE(heldAfterFirst) << "the refused world took the name";
  EXPECT_FALSE(first.heldAtDestruction);
  EXPECT_FALSE(second.heldAtDestruction);
  EXPECT_TRUE(second.ecmDestroyed);
  EXPECT_THAT(ECMSingleton::Instance().worldNames(), ::testing::IsEmpty());
  EXPECT_EQ(lines.err, std::vector<std::string>{
                           "Resources of world default have been already "
                           "stored"});
}

int main(int _argc, char **_argv)
{
  travine::test::PrepareProcess();
  ::testing::InitGoogleTest(&_argc, _argv);
  return RUN_ALL_TESTS();
}
