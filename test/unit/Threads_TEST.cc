// SPDX-License-Identifier: Apache-2.0
/*
 * The registry under several threads: one registry for all of them, atomic
 * operations, one winner per name, whole console lines.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

#include "support/ConsoleCapture.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using testing::Each;
using testing::IsEmpty;
using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::ConsoleLines;

namespace
{
  /// \brief Run a body on several threads that all start at once.
  /// \param[in] _threads How many threads.
  /// \param[in] _body What each thread runs, given its index.
  void RunTogether(int _threads, const std::function<void(int)> &_body)
  {
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < _threads; ++t)
    {
      pool.emplace_back([&, t] {
        while (!go.load())
        {
          std::this_thread::yield();
        }
        _body(t);
      });
    }
    go = true;
    for (std::thread &thread : pool)
    {
      thread.join();
    }
  }

  /// \brief How many times a line occurs.
  /// \param[in] _lines The lines.
  /// \param[in] _line The line to count.
  /// \return The count.
  std::size_t Count(const std::vector<std::string> &_lines,
                    const std::string &_line)
  {
    return static_cast<std::size_t>(
        std::count(_lines.begin(), _lines.end(), _line));
  }
}  // namespace

/// \brief The process's registry, emptied around every test.
class ThreadsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    this->registry.clean("");
  }

  void TearDown() override
  {
    this->registry.clean("");
  }

  static constexpr int kThreads = 4;
  ECMSingleton &registry = ECMSingleton::Instance();
  EntityComponentManager ecms[kThreads];
  EventManager events[kThreads];
};

//////////////////////////////////////////////////
TEST_F(ThreadsTest, EveryThreadReachesTheOneRegistry)
{
  ASSERT_TRUE(this->registry.storePtrs(&this->ecms[0], &this->events[0], "w"));
  const ECMSingleton *instances[kThreads] = {};
  const EntityComponentManager *found[kThreads] = {};
  RunTogether(kThreads, [&](int _t) {
    instances[_t] = &ECMSingleton::Instance();
    found[_t] = ECMSingleton::Instance().getECM("w");
  });
  EXPECT_THAT(instances, Each(&this->registry));
  EXPECT_THAT(found, Each(&this->ecms[0]));
}

//////////////////////////////////////////////////
TEST_F(ThreadsTest, RacingStoresOfOneNameHaveOneWinner)
{
  constexpr int kRounds = 300;
  int badRounds = 0;
  const ConsoleLines lines = CaptureConsole([&] {
    for (int round = 0; round < kRounds; ++round)
    {
      std::atomic<bool> won[kThreads] = {};
      RunTogether(kThreads, [&](int _t) {
        won[_t] = this->registry.storePtrs(&this->ecms[_t], &this->events[_t],
                                           "race");
      });

      // Exactly one winner, and the stored pair is the winner's, whole.
      int winners = 0;
      int winner = 0;
      for (int t = 0; t < kThreads; ++t)
      {
        if (won[t])
        {
          ++winners;
          winner = t;
        }
      }
      const bool good =
          winners == 1 &&
          this->registry.getECM("race") == &this->ecms[winner] &&
          this->registry.getEventManager("race") == &this->events[winner];
      badRounds += good ? 0 : 1;
      this->registry.clean("race");
    }
  });
  EXPECT_EQ(badRounds, 0);
  EXPECT_THAT(lines.malformed, IsEmpty());
  EXPECT_THAT(lines.dbg, IsEmpty());
  EXPECT_EQ(lines.err.size(),
            static_cast<std::size_t>(kRounds * (kThreads - 1)));
  EXPECT_THAT(lines.err,
              Each(std::string("Resources of world race have been already "
                               "stored")));
}

//////////////////////////////////////////////////
TEST_F(ThreadsTest, MixedTrafficKeepsRegistryAndLinesWhole)
{
  constexpr int kIterations = 300;
  const std::string shared = "shared";
  std::atomic<int> sharedStores{0};
  std::atomic<int> sharedRefusals{0};
  std::atomic<int> privateFaults{0};

  const ConsoleLines lines = CaptureConsole([&] {
    RunTogether(kThreads, [&](int _t) {
      const std::string own = "own " + std::to_string(_t);
      const std::string missing = "missing " + std::to_string(_t);
      for (int i = 0; i < kIterations; ++i)
      {
        // Names only this thread touches answer exactly as on one thread.
        bool ok =
            this->registry.storePtrs(&this->ecms[_t], &this->events[_t], own);
        ok = ok && this->registry.hasWorld(own) && this->registry.valid(own);
        ok = ok && this->registry.getECM(own) == &this->ecms[_t];
        ok = ok && this->registry.getEventManager(own) == &this->events[_t];
        ok = ok && !this->registry.valid(missing);
        ok = ok && this->registry.getECM(missing) == nullptr;
        this->registry.clean(own);
        this->registry.clean(own);
        privateFaults += ok ? 0 : 1;

        // A name every thread stores and cleans.
        if (this->registry.storePtrs(&this->ecms[_t], &this->events[_t],
                                     shared))
        {
          ++sharedStores;
        }
        else
        {
          ++sharedRefusals;
        }
        this->registry.worldNames();
        this->registry.clean(shared);
      }
    });
  });

  EXPECT_EQ(privateFaults, 0);
  EXPECT_THAT(lines.malformed, IsEmpty());
  EXPECT_FALSE(this->registry.hasWorld(""));

  // Every thread wrote its own lines once per iteration, each line whole.
  const std::size_t perThread = kIterations;
  std::size_t expectedErr = 0;
  for (int t = 0; t < kThreads; ++t)
  {
    const std::string n = std::to_string(t);
    EXPECT_EQ(Count(lines.dbg, "World missing " + n + " not found"), perThread);
    EXPECT_EQ(
        Count(lines.err, "Resources of world missing " + n + " not found"),
        perThread);
    EXPECT_EQ(Count(lines.err, "Resources of world own " + n + " not found"),
              perThread);
    expectedErr += 2 * perThread;
  }
  EXPECT_EQ(lines.dbg.size(), kThreads * perThread);

  // Each store of the shared name either won or was refused with a line,
  // and each clean that found it gone left a line: the registry ends empty,
  // so every successful store was cleaned exactly once.
  const std::size_t cleans = kThreads * perThread;
  const std::size_t refusals = static_cast<std::size_t>(sharedRefusals.load());
  const std::size_t stores = static_cast<std::size_t>(sharedStores.load());
  EXPECT_EQ(stores + refusals, kThreads * perThread);
  EXPECT_EQ(Count(lines.err,
                  "Resources of world shared have been already "
                  "stored"),
            refusals);
  EXPECT_EQ(Count(lines.err, "Resources of world shared not found"),
            cleans - stores);
  expectedErr += refusals + cleans - stores;
  EXPECT_EQ(lines.err.size(), expectedErr);
}
