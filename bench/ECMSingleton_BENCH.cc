// SPDX-License-Identifier: Apache-2.0
/*
 * Cost of the registry's operations next to floors they cannot beat: the
 * same work done on a bare map under an uncontended recursive-mutex lock.
 *
 * Every measurement runs at 1, 1 000 and 100 000 stored worlds, on one
 * thread. The floor keeps a map of its own with the same names, inserted
 * and cleared at the same moments as the registry's, so that both work on
 * maps of the same size and bucket count. Each operation has the floor of
 * its own work: a lookup of a stored name and one of a missing name
 * "floor/stored" and "floor/missing" (one lock, one find), storePtrs and
 * clean "floorStoreClean" (a lock and an insert, a lock and an erase), and
 * worldNames "floorNames" (one lock around a copy of every key).
 * bench/ratios.sh prints each measurement's ratio to its floor at the same
 * size.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief Stand-in for the simulator's entity-component manager; the
      /// registry only keeps its address.
      class EntityComponentManager
      {
      };

      /// \brief Stand-in for the simulator's event manager; the registry
      /// only keeps its address.
      class EventManager
      {
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Registry sizes every measurement runs at.
  const std::int64_t kSizes[] = {1, 1000, 100000};

  /// \brief How many distinct names a lookup loop cycles through, at most.
  const std::size_t kProbes = 1024;

  /// \brief The names of one registry size.
  struct Worlds
  {
    /// \brief The stored names, "world_0" to "world_<n-1>".
    std::vector<std::string> stored;

    /// \brief Stored names that lookups cycle through, drawn from the
    /// whole stored set in a shuffled order.
    std::vector<std::string> present;

    /// \brief As many names that are never stored, "world_<n>" onwards.
    std::vector<std::string> missing;
  };

  /// \brief The floor's record, the same size as the registry's: two
  /// pointers.
  struct Record
  {
    /// \brief Stands for the entity-component manager.
    EntityComponentManager *ecm;

    /// \brief Stands for the event manager.
    EventManager *eventMgr;
  };

  /// \brief The floor: the registry's lock and map, without the registry.
  struct Floor
  {
    /// \brief The same kind of lock as the registry's.
    std::recursive_mutex mutex;

    /// \brief The same kind of map as the registry's.
    std::unordered_map<std::string, Record> map;
  };

  /// \brief Build the names of one size.
  /// \param[in] _size How many worlds are stored.
  /// \return The stored names and the names that lookups use.
  Worlds MakeWorlds(std::int64_t _size)
  {
    Worlds worlds;
    for (std::int64_t i = 0; i < _size; ++i)
    {
      worlds.stored.push_back("world_" + std::to_string(i));
    }

    std::vector<std::string> shuffled = worlds.stored;
    std::mt19937 random(20240611);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    shuffled.resize(std::min(shuffled.size(), kProbes));
    worlds.present = shuffled;

    for (std::size_t i = 0; i < worlds.present.size(); ++i)
    {
      worlds.missing.push_back("world_" + std::to_string(_size + i));
    }
    return worlds;
  }

  /// \brief The names of one size, built once for all sizes.
  /// \param[in] _size One of kSizes.
  /// \return The names of that size.
  const Worlds &WorldsOf(std::int64_t _size)
  {
    static const std::map<std::int64_t, Worlds> all = [] {
      std::map<std::int64_t, Worlds> sizes;
      for (const std::int64_t size : kSizes)
      {
        sizes.emplace(size, MakeWorlds(size));
      }
      return sizes;
    }();
    return all.at(_size);
  }

  /// \brief The floor's lock and map, shared by every thread.
  /// \return The one floor.
  Floor &TheFloor()
  {
    static Floor floor;
    return floor;
  }

  /// \brief The entity-component manager every stored world points to.
  EntityComponentManager ecm;

  /// \brief The event manager every stored world points to.
  EventManager eventMgr;

  /// \brief Fill the registry and the floor with the stored names of the
  /// run's size, unless they hold them already. Runs before each run, on
  /// one thread.
  /// \param[in] _state The run; range(0) is the number of worlds.
  void Populate(const benchmark::State &_state)
  {
    static std::int64_t populated = -1;
    const std::int64_t size = _state.range(0);
    if (size == populated)
    {
      return;
    }
    ECMSingleton &registry = ECMSingleton::Instance();
    Floor &floor = TheFloor();
    registry.clean("");
    floor.map.clear();
    for (const std::string &name : WorldsOf(size).stored)
    {
      registry.storePtrs(&ecm, &eventMgr, name);
      floor.map.emplace(name, Record{&ecm, &eventMgr});
    }
    populated = size;
  }

  /// \brief Call an operation on each name in turn, round and round.
  /// \param[in] _state The run.
  /// \param[in] _names The names to pass.
  /// \param[in] _op The operation, called with one name per iteration.
  template<typename Op>
  void Cycle(benchmark::State &_state, const std::vector<std::string> &_names,
             Op _op)
  {
    std::size_t i = 0;
    for (auto _ : _state)
    {
      benchmark::DoNotOptimize(_op(_names[i]));
      if (++i == _names.size())
      {
        i = 0;
      }
    }
  }

  /// \brief Run something with the process's standard error sent to
  /// /dev/null, so that the error lines of missing-name lookups do not
  /// flood the report.
  /// \param[in] _run What to run.
  template<typename Run>
  void WithoutStderr(Run _run)
  {
    std::cerr.flush();
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
    _run();
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }

  /// \brief The names a lookup of a stored name cycles through.
  /// \param[in] _state The run.
  /// \return Stored names of the run's size.
  const std::vector<std::string> &Present(const benchmark::State &_state)
  {
    return WorldsOf(_state.range(0)).present;
  }

  /// \brief The names a lookup of a missing name cycles through.
  /// \param[in] _state The run.
  /// \return Names that are not stored.
  const std::vector<std::string> &Missing(const benchmark::State &_state)
  {
    return WorldsOf(_state.range(0)).missing;
  }

  /// \brief The floor of a lookup: one lock, one find.
  /// \param[in] _state The run.
  /// \param[in] _names The names to look up.
  void FloorFind(benchmark::State &_state,
                 const std::vector<std::string> &_names)
  {
    Floor &floor = TheFloor();
    Cycle(_state, _names, [&floor](const std::string &_name) {
      std::lock_guard<std::recursive_mutex> lock(floor.mutex);
      return floor.map.find(_name) != floor.map.end();
    });
  }

  /// \brief A registry operation called with one name. The operation is a
  /// template argument, so that the loop calls it directly, as any caller
  /// of the library does.
  /// \param[in] _state The run.
  /// \param[in] _names The names to pass.
  template<auto Op>
  void Lookup(benchmark::State &_state, const std::vector<std::string> &_names)
  {
    const ECMSingleton &registry = ECMSingleton::Instance();
    Cycle(_state, _names, [&registry](const std::string &_name) {
      return (registry.*Op)(_name);
    });
  }

  /// \brief Store a name that is not stored, then remove it again.
  /// \param[in] _state The run.
  void StoreClean(benchmark::State &_state)
  {
    ECMSingleton &registry = ECMSingleton::Instance();
    Cycle(_state, Missing(_state), [&registry](const std::string &_name) {
      const bool stored = registry.storePtrs(&ecm, &eventMgr, _name);
      registry.clean(_name);
      return stored;
    });
  }

  /// \brief The floor of storePtrs() and clean(): a lock and an insert of
  /// a name that is not stored, then a lock and an erase of it.
  /// \param[in] _state The run.
  void FloorStoreClean(benchmark::State &_state)
  {
    Floor &floor = TheFloor();
    Cycle(_state, Missing(_state), [&floor](const std::string &_name) {
      bool stored;
      {
        std::lock_guard<std::recursive_mutex> lock(floor.mutex);
        stored = floor.map.try_emplace(_name, Record{&ecm, &eventMgr}).second;
      }
      std::lock_guard<std::recursive_mutex> lock(floor.mutex);
      floor.map.erase(_name);
      return stored;
    });
  }

  /// \brief Copy every stored name.
  /// \param[in] _state The run.
  void WorldNames(benchmark::State &_state)
  {
    const ECMSingleton &registry = ECMSingleton::Instance();
    for (auto _ : _state)
    {
      std::vector<std::string> names = registry.worldNames();
      benchmark::DoNotOptimize(names.data());
    }
  }

  /// \brief The floor of worldNames(): one lock around one copy of every
  /// key of the floor's map into a vector of the right size.
  /// \param[in] _state The run.
  void FloorNames(benchmark::State &_state)
  {
    Floor &floor = TheFloor();
    for (auto _ : _state)
    {
      std::lock_guard<std::recursive_mutex> lock(floor.mutex);
      std::vector<std::string> names;
      names.reserve(floor.map.size());
      for (const auto &entry : floor.map)
      {
        names.push_back(entry.first);
      }
      benchmark::DoNotOptimize(names.data());
    }
  }

  /// \brief Register a measurement at every size.
  /// \param[in] _name Its name in the report.
  /// \param[in] _run Its body.
  template<typename Run>
  void Register(const std::string &_name, Run _run)
  {
    benchmark::internal::Benchmark *registered =
        benchmark::RegisterBenchmark(_name.c_str(), _run);
    registered->ArgName("worlds")->Setup(Populate);
    for (const std::int64_t size : kSizes)
    {
      registered->Arg(size);
    }
  }

  /// \brief Register a lookup of stored and of missing names. Looking up a
  /// missing name writes an error line for most operations; those lines go
  /// to /dev/null.
  /// \param[in] _name The operation's name.
  /// \param[in] _lookup The lookup, given the run and the names to pass.
  template<typename LookupT>
  void RegisterLookup(const std::string &_name, LookupT _lookup)
  {
    Register(_name + "/stored", [_lookup](benchmark::State &_state) {
      _lookup(_state, Present(_state));
    });
    Register(_name + "/missing", [_lookup](benchmark::State &_state) {
      WithoutStderr([&] { _lookup(_state, Missing(_state)); });
    });
  }
}  // namespace

//////////////////////////////////////////////////
int main(int _argc, char **_argv)
{
  // The simulator's process always runs several threads. Start one before
  // measuring: while a process has never had a second thread, the C
  // library's pthread_mutex_lock skips its atomic instruction, which makes
  // the lock about three times cheaper than in any real caller.
  std::thread([] {}).join();

  benchmark::Initialize(&_argc, _argv);
  if (benchmark::ReportUnrecognizedArguments(_argc, _argv))
  {
    return 1;
  }

  RegisterLookup("floor", FloorFind);
  RegisterLookup("hasWorld", Lookup<&ECMSingleton::hasWorld>);
  RegisterLookup("valid", Lookup<&ECMSingleton::valid>);
  RegisterLookup("getECM", Lookup<&ECMSingleton::getECM>);
  RegisterLookup("getEventManager", Lookup<&ECMSingleton::getEventManager>);
  Register("floorStoreClean", FloorStoreClean);
  Register("storePtrs+clean", StoreClean);
  Register("floorNames", FloorNames);
  Register("worldNames", WorldNames);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ECMSingleton::Instance().clean("");
  return 0;
}
