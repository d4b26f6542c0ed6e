// SPDX-License-Identifier: Apache-2.0
/*
 * The model check under several threads. Each thread owns private names
 * that it checks exactly against its own model; all threads also share
 * names, whose answers are checked for consistency with some order of the
 * operations: between two cleans a name is stored at most once, and the
 * console's lines add up to the refusals the threads saw. No line may be
 * torn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include "support/ConsoleCapture.hh"
#include "support/ModelCheck.hh"
#include "support/OtherThread.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::CompletesOnOtherThread;
using travine::test::ConsoleLines;
using travine::test::ModelCheck;
using travine::test::Operation;
using travine::test::RegistryModel;
using travine::test::StepResult;
using Kind = travine::test::Operation::Kind;
using Line = travine::test::RegistryModel::Line;
using Lines = std::multiset<std::string>;

namespace
{
  /// \brief Threads that run at once.
  constexpr std::size_t kThreads = 4;

  /// \brief Rounds; each starts from an empty registry.
  constexpr std::size_t kRounds = 25;

  /// \brief Steps of each thread in each round: 100 000 in all.
  constexpr std::size_t kSteps = 1000;

  /// \brief How long a round may take before the test gives up on it.
  constexpr std::chrono::seconds kRoundLimit{60};

  /// \brief Names every thread stores, looks up and removes: two differ
  /// only in case, one has an embedded NUL byte and a newline.
  const std::vector<std::string> kShared = {"shared", "Shared",
                                            std::string("sha\0re\nd", 9)};

  /// \brief The names only one thread uses.
  /// \param[in] _thread The thread's index.
  /// \return Its names, alike in the same ways as the shared ones.
  std::vector<std::string> PrivateNames(std::size_t _thread)
  {
    const std::string id = std::to_string(_thread);
    return {"mine" + id, "MINE" + id, "mine" + id + std::string("\0x", 2)};
  }

  /// \brief What one thread saw of one shared name in a round.
  struct SharedCounts
  {
    /// \brief Stores that returned true.
    std::size_t stored = 0;

    /// \brief Calls of clean() with the name; each either removed the
    /// entry or wrote the not-found line.
    std::size_t cleans = 0;
  };

  /// \brief What any thread may legitimately get back from the registry.
  struct Known
  {
    /// \brief The stand-in ECMs of all threads.
    std::set<const void *> ecms;

    /// \brief The stand-in event managers of all threads.
    std::set<const void *> events;

    /// \brief Every name any thread stores.
    std::set<std::string> names;
  };

  /// \brief One thread's operations, its model of its private names, and
  /// the lines its answers say the registry must have written.
  class Worker
  {
  public:
    /// \brief Set up a thread.
    /// \param[in] _index The thread's index.
    /// \param[in] _seed Seed of its operations.
    Worker(std::size_t _index, std::uint64_t _seed)
      : check(PrivateNames(_index)), random(_seed), index(_index)
    {
    }

    /// \brief Add this thread's stand-ins and names to what any thread
    /// may get back.
    /// \param[in,out] _known What all threads may get back.
    void AddTo(Known &_known)
    {
      for (std::size_t i = 1; i <= ModelCheck::kStandIns; ++i)
      {
        _known.ecms.insert(this->check.Ecm(i));
        _known.events.insert(this->check.Events(i));
      }
      for (const std::string &name : PrivateNames(this->index))
      {
        _known.names.insert(name);
      }
    }

    /// \brief Forget the last round and empty the registry.
    void Reset()
    {
      this->check.Reset();
      this->err.clear();
      this->dbg.clear();
      this->failures.clear();
      this->counts = {};
    }

    /// \brief Run this thread's steps of a round. Most steps use the
    /// private names, three in eight a shared name, one in eight (and
    /// every listing of names) the empty name or all worlds.
    /// \param[in] _steps How many.
    /// \param[in] _known What any thread may get back.
    void Run(std::size_t _steps, const Known &_known)
    {
      for (std::size_t i = 0; i < _steps; ++i)
      {
        const std::uint64_t bits = this->random();
        Operation op = ModelCheck::Decode(static_cast<std::uint8_t>(bits),
                                          static_cast<std::uint8_t>(bits >> 8),
                                          PrivateNames(this->index).size());
        const std::uint64_t where = (bits >> 16) % 8;
        if (where == 7 || op.kind == Kind::WorldNames ||
            op.kind == Kind::CleanAll)
        {
          this->Global(op, _known);
        }
        else if (where >= 4)
        {
          this->Shared(op, _known);
        }
        else
        {
          this->Private(op);
        }
      }
    }

    /// \brief The names this thread holds in the registry.
    /// \return The names, in ascending order.
    std::vector<std::string> Names() const
    {
      return this->check.Model().WorldNames().answer;
    }

    /// \brief Error lines this thread's answers call for.
    Lines err;

    /// \brief Debug lines this thread's answers call for.
    Lines dbg;

    /// \brief Answers that no order of the operations explains.
    std::vector<std::string> failures;

    /// \brief What this thread saw of each shared name.
    std::array<SharedCounts, 3> counts;

  private:
    /// \brief An operation on a private name, checked exactly.
    /// \param[in] _op The operation.
    void Private(const Operation &_op)
    {
      const StepResult result = this->check.Run(_op);
      this->Fail(!result.mismatch.empty(),
                 this->check.Describe(_op) + ": " + result.mismatch);
      if (result.line)
      {
        (result.line->level == RegistryModel::Line::Level::Err ? this->err
                                                               : this->dbg)
            .insert(result.line->Shown());
      }
    }

    /// \brief An operation on a shared name: any answer that some order
    /// explains, and the line the answer calls for.
    /// \param[in] _op The operation.
    /// \param[in] _known What any thread may get back.
    void Shared(const Operation &_op, const Known &_known)
    {
      const std::size_t shared = _op.name % kShared.size();
      const std::string &name = kShared[shared];
      ECMSingleton &registry = ECMSingleton::Instance();
      switch (_op.kind)
      {
        case Kind::StorePtrs:
          this->counts[shared].stored += this->Store(_op, name) ? 1 : 0;
          break;
        case Kind::Valid:
          if (!registry.valid(name))
          {
            this->dbg.insert(Line::Shown("World " + name + " not found"));
          }
          break;
        case Kind::GetECM:
          this->Lookup(registry.getECM(name), _known.ecms, name, "getECM");
          break;
        case Kind::GetEventManager:
          this->Lookup(registry.getEventManager(name), _known.events, name,
                       "getEventManager");
          break;
        case Kind::Clean:
          registry.clean(name);
          ++this->counts[shared].cleans;
          break;
        default:
          registry.hasWorld(name);
          break;
      }
    }

    /// \brief Store under a shared name, or the empty name, and note the
    /// line that the answer calls for. Which thread wins a shared name is
    /// checked when the round ends.
    /// \param[in] _op The store.
    /// \param[in] _name The name.
    /// \return The registry's answer.
    bool Store(const Operation &_op, const std::string &_name)
    {
      RegistryModel::Ecm *ecm = this->check.Ecm(_op.ecm);
      RegistryModel::Events *events = this->check.Events(_op.eventMgr);
      const bool stored =
          ECMSingleton::Instance().storePtrs(ecm, events, _name);
      const bool refused = ecm == nullptr || events == nullptr || _name.empty();
      this->Fail(
          stored && refused,
          "storePtrs with a null pointer or the empty name returned true");
      if (ecm == nullptr || events == nullptr)
      {
        this->err.insert(
            Line::Shown("The pointer to the ECM or EventManager is not valid"));
      }
      else if (_name.empty())
      {
        this->err.insert(Line::Shown("The world name is empty"));
      }
      else if (!stored)
      {
        this->err.insert(Line::Shown("Resources of world " + _name +
                                     " have been already stored"));
      }
      return stored && !refused;
    }

    /// \brief Check a lookup of a shared name: null with the not-found
    /// line, or one of the pointers that stores use.
    /// \param[in] _ptr The answer.
    /// \param[in] _stored The pointers stores may have used.
    /// \param[in] _name The name looked up.
    /// \param[in] _call The member called, for the message.
    void Lookup(const void *_ptr, const std::set<const void *> &_stored,
                const std::string &_name, const std::string &_call)
    {
      if (_ptr == nullptr)
      {
        this->err.insert(
            Line::Shown("Resources of world " + _name + " not found"));
        return;
      }
      this->Fail(_stored.count(_ptr) == 0,
                 _call + "(" + ModelCheck::Quote(_name) +
                     ") returned a pointer that no store used");
    }

    /// \brief An operation on every world, or with the empty name. It is
    /// checked against what this thread holds: other threads may add
    /// worlds at any time, but never remove this thread's.
    /// \param[in] _op The operation; its kind picks the call.
    /// \param[in] _known What any thread may get back.
    void Global(const Operation &_op, const Known &_known)
    {
      ECMSingleton &registry = ECMSingleton::Instance();
      const std::vector<std::string> mine = this->Names();
      switch (_op.kind)
      {
        case Kind::StorePtrs:
          this->Store(_op, "");
          break;
        case Kind::WorldNames:
        case Kind::Clean:
        case Kind::CleanAll:
          this->WorldNames(mine, _known);
          break;
        case Kind::HasWorld:
          this->Fail(!registry.hasWorld("") && !mine.empty(),
                     "hasWorld(\"\") is false while this thread holds a world");
          break;
        case Kind::Valid:
          if (!registry.valid(""))
          {
            this->Fail(!mine.empty(),
                       "valid(\"\") is false while this thread holds a world");
            this->dbg.insert(Line::Shown("World  not found"));
          }
          break;
        case Kind::GetECM:
          this->OnlyWorld(registry.getECM(""), mine.size(),
                          this->check.Model().GetECM("").answer, _known.ecms,
                          "getECM(\"\")");
          break;
        case Kind::GetEventManager:
          this->OnlyWorld(registry.getEventManager(""), mine.size(),
                          this->check.Model().GetEventManager("").answer,
                          _known.events, "getEventManager(\"\")");
          break;
      }
    }

    /// \brief Check a lookup with the empty name, which means the only
    /// stored world: it is null while this thread holds two worlds, and
    /// this thread's world while it holds one.
    /// \param[in] _ptr The answer.
    /// \param[in] _mine How many worlds this thread holds.
    /// \param[in] _own This thread's pointer when it holds exactly one.
    /// \param[in] _stored The pointers stores may have used.
    /// \param[in] _call The call, for the message.
    void OnlyWorld(const void *_ptr, std::size_t _mine, const void *_own,
                   const std::set<const void *> &_stored,
                   const std::string &_call)
    {
      if (_ptr == nullptr)
      {
        this->err.insert(Line::Shown("Resources of world  not found"));
        return;
      }
      this->Fail(_mine > 1, _call + " found one world among several");
      this->Fail(_mine == 1 && _ptr != _own,
                 _call + " returned another world's pointer");
      this->Fail(_stored.count(_ptr) == 0,
                 _call + " returned a pointer that no store used");
    }

    /// \brief Check the list of names: each once, each one that some
    /// thread stores, this thread's stored names present and its others
    /// absent.
    /// \param[in] _mine The names this thread holds.
    /// \param[in] _known What any thread may get back.
    void WorldNames(const std::vector<std::string> &_mine, const Known &_known)
    {
      std::vector<std::string> names = ECMSingleton::Instance().worldNames();
      std::sort(names.begin(), names.end());
      this->Fail(std::adjacent_find(names.begin(), names.end()) != names.end(),
                 "worldNames() lists a name twice");
      for (const std::string &name : names)
      {
        this->Fail(_known.names.count(name) == 0,
                   "worldNames() lists the unknown " + ModelCheck::Quote(name));
      }
      for (const std::string &name : PrivateNames(this->index))
      {
        const bool listed =
            std::binary_search(names.begin(), names.end(), name);
        const bool held = std::binary_search(_mine.begin(), _mine.end(), name);
        this->Fail(listed != held, "worldNames() " +
                                       std::string(held ? "misses" : "lists") +
                                       " " + ModelCheck::Quote(name));
      }
    }

    /// \brief Record a failure.
    /// \param[in] _failed Whether the check failed.
    /// \param[in] _what What failed.
    void Fail(bool _failed, const std::string &_what)
    {
      if (_failed)
      {
        this->failures.push_back(_what);
      }
    }

    /// \brief Checks the private names exactly.
    ModelCheck check;

    /// \brief Picks the operations.
    std::mt19937_64 random;

    /// \brief The thread's index.
    std::size_t index;
  };

  /// \brief Describe how two sets of lines differ.
  /// \param[in] _level The console level, for the message.
  /// \param[in] _expected The lines the answers call for.
  /// \param[in] _shown The lines the console showed.
  /// \return The difference, or empty.
  std::string Difference(const char *_level, const Lines &_expected,
                         const Lines &_shown)
  {
    if (_expected == _shown)
    {
      return "";
    }
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(_expected.begin(), _expected.end(), _shown.begin(),
                        _shown.end(), std::back_inserter(missing));
    std::set_difference(_shown.begin(), _shown.end(), _expected.begin(),
                        _expected.end(), std::back_inserter(extra));
    std::string text = std::string("the ") + _level + " lines differ from" +
                       " those the answers call for; missing:";
    for (std::size_t i = 0; i < missing.size() && i < 5; ++i)
    {
      text += " " + ModelCheck::Quote(missing[i]);
    }
    text += " (" + std::to_string(missing.size()) + " in all); unexpected:";
    for (std::size_t i = 0; i < extra.size() && i < 5; ++i)
    {
      text += " " + ModelCheck::Quote(extra[i]);
    }
    return text + " (" + std::to_string(extra.size()) + " in all)";
  }

  /// \brief The threads, and what they may get back; shared with the
  /// thread that runs a round, so that a round that never ends leaves
  /// nothing dangling.
  struct Threads
  {
    /// \brief One worker per thread.
    std::vector<std::unique_ptr<Worker>> workers;

    /// \brief What any thread may get back.
    Known known;
  };

  /// \brief Rounds of all threads at once, each round checked when all
  /// its threads are done.
  class ThreadedRun
  {
  public:
    /// \brief Set up the threads.
    /// \param[in] _seed Seed of the first thread; the others follow.
    explicit ThreadedRun(std::uint64_t _seed)
      : threads(std::make_shared<Threads>())
    {
      for (const std::string &name : kShared)
      {
        this->threads->known.names.insert(name);
      }
      for (std::size_t i = 0; i < kThreads; ++i)
      {
        this->threads->workers.push_back(
            std::make_unique<Worker>(i, _seed + i));
        this->threads->workers.back()->AddTo(this->threads->known);
      }
    }

    /// \brief Run one round from an empty registry and check it.
    /// \return What went wrong first, or empty.
    std::string Round()
    {
      for (const auto &worker : this->threads->workers)
      {
        worker->Reset();
      }
      bool finished = false;
      const ConsoleLines lines = CaptureConsole([&] {
        finished = CompletesOnOtherThread(
            [all = this->threads] { RunAll(*all); }, kRoundLimit);
      });
      if (!finished)
      {
        return "the round did not finish in time: a thread waits for a lock"
               " that is never released";
      }
      for (std::size_t i = 0; i < kThreads; ++i)
      {
        const std::vector<std::string> &failures =
            this->threads->workers[i]->failures;
        if (!failures.empty())
        {
          return "thread " + std::to_string(i) + ": " + failures.front() +
                 " (" + std::to_string(failures.size()) + " failures)";
        }
      }
      if (!lines.malformed.empty())
      {
        return "a console line is torn: " +
               ModelCheck::Quote(lines.malformed.front());
      }
      return this->Totals(lines);
    }

  private:
    /// \brief Run every worker on its own thread and wait for them.
    /// \param[in] _all The workers.
    static void RunAll(Threads &_all)
    {
      std::vector<std::thread> running;
      for (const auto &worker : _all.workers)
      {
        running.emplace_back(
            [&_all, &worker] { worker->Run(kSteps, _all.known); });
      }
      for (std::thread &thread : running)
      {
        thread.join();
      }
    }

    /// \brief Check what the round left: the registry holds exactly the
    /// threads' private worlds and at most one entry per shared name, the
    /// stores that succeeded on a shared name add up with the cleans and
    /// the entry left, and the console shows exactly the lines the
    /// answers call for.
    /// \param[in] _lines What the console showed.
    /// \return What went wrong first, or empty.
    std::string Totals(const ConsoleLines &_lines)
    {
      Lines err;
      Lines dbg;
      std::vector<std::string> expectedNames;
      for (const auto &worker : this->threads->workers)
      {
        err.insert(worker->err.begin(), worker->err.end());
        dbg.insert(worker->dbg.begin(), worker->dbg.end());
        const std::vector<std::string> mine = worker->Names();
        expectedNames.insert(expectedNames.end(), mine.begin(), mine.end());
      }

      std::vector<std::string> names = ECMSingleton::Instance().worldNames();
      for (std::size_t i = 0; i < kShared.size(); ++i)
      {
        const std::string failure = this->SharedName(i, names, err);
        if (!failure.empty())
        {
          return failure;
        }
      }
      std::sort(names.begin(), names.end());
      std::sort(expectedNames.begin(), expectedNames.end());
      if (names != expectedNames)
      {
        return "the registry's private worlds differ from the threads'";
      }

      std::string failure =
          Difference("error", err, Lines(_lines.err.begin(), _lines.err.end()));
      return failure.empty()
                 ? Difference("debug", dbg,
                              Lines(_lines.dbg.begin(), _lines.dbg.end()))
                 : failure;
    }

    /// \brief Check one shared name after a round, and add the lines its
    /// cleans must have written: every clean that did not remove an entry.
    /// \param[in] _index The shared name's index.
    /// \param[in,out] _names The names left; the shared one is taken out.
    /// \param[in,out] _err The error lines expected.
    /// \return What went wrong, or empty.
    std::string SharedName(std::size_t _index, std::vector<std::string> &_names,
                           Lines &_err)
    {
      const std::string &name = kShared[_index];
      const auto left = std::remove(_names.begin(), _names.end(), name);
      const auto present = static_cast<std::size_t>(_names.end() - left);
      _names.erase(left, _names.end());
      SharedCounts total;
      for (const auto &worker : this->threads->workers)
      {
        total.stored += worker->counts[_index].stored;
        total.cleans += worker->counts[_index].cleans;
      }
      // The round starts without the entry: every store that succeeded
      // was undone by a clean, except the one whose entry is left.
      if (present > 1 || total.stored < present ||
          total.stored - present > total.cleans)
      {
        return ModelCheck::Quote(name) + ": " + std::to_string(total.stored) +
               " stores succeeded and " + std::to_string(total.cleans) +
               " cleans ran, and " + std::to_string(present) +
               " entries are left: no order of the calls gives that";
      }
      const std::string notFound =
          Line::Shown("Resources of world " + name + " not found");
      for (std::size_t i = total.stored - present; i < total.cleans; ++i)
      {
        _err.insert(notFound);
      }
      return "";
    }

    /// \brief The threads.
    std::shared_ptr<Threads> threads;
  };

  /// \brief Run every round and report the first failure with its seed.
  void RunRounds()
  {
    const std::uint64_t seed = ModelCheck::Seed();
    ThreadedRun run(seed);
    for (std::size_t round = 0; round < kRounds; ++round)
    {
      const std::string failure = run.Round();
      if (!failure.empty())
      {
        ADD_FAILURE() << "seed " << seed << " (ECMSINGLETON_MODEL_SEED), "
                      << "round " << round << ": " << failure;
        return;
      }
    }
    ECMSingleton::Instance().clean("");
  }
}  // namespace

//////////////////////////////////////////////////
TEST(ThreadedModel, AnswersFitOneOrderAndNoLineIsTorn)
{
  RunRounds();
}
