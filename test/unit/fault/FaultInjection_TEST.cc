// SPDX-License-Identifier: Apache-2.0
/*
 * Memory exhaustion inside the registry: for every allocation that an
 * operation makes, failing it must throw std::bad_alloc to the caller
 * unchanged, leave the registry exactly as it was, and release the lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include "support/OtherThread.hh"
#include "unit/fault/AllocationFaults.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;
using travine::test::AllocationFaults;
using travine::test::CompletesOnOtherThread;

namespace
{
  /// \brief Everything the registry holds: name to both pointers.
  using Contents = std::map<std::string, std::pair<const void *, const void *>>;

  /// \brief How long another thread may wait for the lock.
  constexpr std::chrono::seconds kLockLimit{10};

  /// \brief A world name too long for the string's inline buffer, so that
  /// every copy of it allocates.
  /// \param[in] _index Makes the name unique.
  /// \return The name.
  std::string LongName(std::size_t _index)
  {
    return "a world whose name does not fit in a short string " +
           std::to_string(_index);
  }

  /// \brief Read everything the registry holds, without failing anything.
  /// \return The contents.
  Contents Read()
  {
    const ECMSingleton &registry = ECMSingleton::Instance();
    Contents contents;
    for (const std::string &name : registry.worldNames())
    {
      contents[name] = {registry.getECM(name), registry.getEventManager(name)};
    }
    return contents;
  }

  /// \brief Stand-in managers, one pair per stored world.
  class FaultInjection : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(AllocationFaults::Active())
          << "this program's operator new has been replaced by a tool's";
      this->registry.clean("");
    }

    void TearDown() override
    {
      this->registry.clean("");
    }

    /// \brief Store worlds under LongName() until there are this many.
    /// \param[in] _count How many worlds to hold.
    void Fill(std::size_t _count)
    {
      for (std::size_t i = this->registry.worldNames().size(); i < _count; ++i)
      {
        ASSERT_TRUE(this->registry.storePtrs(&this->ecms[i], &this->events[i],
                                             LongName(i)));
      }
    }

    /// \brief Fail each allocation of a call in turn, the first, then the
    /// second, and so on until the call runs to its end. Every failed
    /// call must throw the injected exception, leave the registry's
    /// contents as they were, and leave its lock free for another thread.
    /// The first failure ends the test: a call that changed the registry
    /// or kept its lock spoils every later one.
    /// \param[in] _what The call, for messages.
    /// \param[in] _call The call.
    /// \param[out] _allocations How many allocations the call made outside
    /// the console.
    void FailEachAllocation(const std::string &_what,
                            const std::function<void()> &_call,
                            std::size_t &_allocations)
    {
      SCOPED_TRACE(_what);
      const Contents before = Read();
      for (std::size_t failAt = 0;; ++failAt)
      {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        const AllocationFaults::Attempt attempt =
            AllocationFaults::Run(_call, failAt);
        ASSERT_EQ(attempt.other, "") << "another exception reached the caller";
        if (!attempt.injected)
        {
          ASSERT_EQ(attempt.counted, failAt)
              << "the failure did not reach the caller";
          _allocations = failAt;
          return;
        }
        ASSERT_EQ(Read(), before) << "the failed call changed the registry";
        ASSERT_TRUE(CompletesOnOtherThread(
            [] { ECMSingleton::Instance().worldNames(); }, kLockLimit))
            << "the failed call left the lock held";
      }
    }

    /// \brief The registry.
    ECMSingleton &registry = ECMSingleton::Instance();

    /// \brief Stand-in ECMs.
    std::vector<EntityComponentManager> ecms =
        std::vector<EntityComponentManager>(64);

    /// \brief Stand-in event managers.
    std::vector<EventManager> events = std::vector<EventManager>(64);
  };
}  // namespace

//////////////////////////////////////////////////
// Each store into a larger registry than before may also grow the map's
// bucket array; the test binary runs each test in a fresh process, so every
// size from empty upwards is reached here for the first time.
TEST_F(FaultInjection, StoreOfANewNameAtEverySize)
{
  for (std::size_t size = 0; size + 1 < this->ecms.size(); ++size)
  {
    this->Fill(size);
    const std::string name = LongName(size);
    std::size_t allocations = 0;
    ASSERT_NO_FATAL_FAILURE(this->FailEachAllocation(
        "storePtrs of a new name into " + std::to_string(size) + " worlds",
        [&] {
          this->registry.storePtrs(&this->ecms[size], &this->events[size],
                                   name);
        },
        allocations));
    // The entry's node and the copy of its name, at least.
    ASSERT_GE(allocations, 2u);
    ASSERT_EQ(this->registry.getECM(name), &this->ecms[size]);
  }
}

//////////////////////////////////////////////////
/// \brief A call whose allocations fail in turn, on a registry holding
/// some worlds.
struct FaultCase
{
  /// \brief What the call is.
  std::string what;

  /// \brief How many worlds the registry holds first.
  std::size_t worlds;

  /// \brief How many allocations the call makes at least, so that the
  /// case cannot pass by failing nothing.
  std::size_t allocations;

  /// \brief The call.
  std::function<void(ECMSingleton &)> call;
};

//////////////////////////////////////////////////
TEST_F(FaultInjection, ListsMessagesAndRemovalsLeaveTheRegistryAsItWas)
{
  // Names are made here: only the registry's allocations may fail.
  const std::string stored = LongName(1);
  const std::string missing = LongName(1000);
  EntityComponentManager ecm;
  EventManager eventMgr;
  const std::vector<FaultCase> cases = {
      // The vector, and a copy of each name.
      {"worldNames of one world", 1, 2,
       [](ECMSingleton &_r) { _r.worldNames(); }},
      {"worldNames of 20 worlds", 20, 21,
       [](ECMSingleton &_r) { _r.worldNames(); }},
      // The refusals build their message, which allocates.
      {"storePtrs of a stored name", 3, 1,
       [&](ECMSingleton &_r) { _r.storePtrs(&ecm, &eventMgr, stored); }},
      {"clean of a missing name", 3, 1,
       [&](ECMSingleton &_r) { _r.clean(missing); }},
      {"valid of a missing name", 3, 1,
       [&](ECMSingleton &_r) { _r.valid(missing); }},
      {"getECM of a missing name", 3, 1,
       [&](ECMSingleton &_r) { _r.getECM(missing); }},
      {"getEventManager of a missing name", 3, 1,
       [&](ECMSingleton &_r) { _r.getEventManager(missing); }},
      // Removing frees and need not allocate; whatever it allocates is
      // failed in turn all the same.
      {"clean of a stored name", 3, 0,
       [&](ECMSingleton &_r) { _r.clean(stored); }},
      {"clean of every name", 3, 0, [](ECMSingleton &_r) { _r.clean(""); }},
  };
  for (const FaultCase &c : cases)
  {
    this->registry.clean("");
    this->Fill(c.worlds);
    const std::function<void()> call = [&] { c.call(this->registry); };
    std::size_t allocations = 0;
    ASSERT_NO_FATAL_FAILURE(
        this->FailEachAllocation(c.what, call, allocations));
    EXPECT_GE(allocations, c.allocations) << c.what;
  }
}
