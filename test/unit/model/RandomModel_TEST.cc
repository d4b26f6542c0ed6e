// SPDX-License-Identifier: Apache-2.0
/*
 * Seeded random sequences of every registry operation, each step checked
 * against the reference model: the answer and the exact console line.
 * A failure prints the seed, which ECMSINGLETON_MODEL_SEED repeats, and the
 * shortest failing prefix of the sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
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

namespace
{
  /// \brief Steps run unless ECMSINGLETON_MODEL_STEPS asks for more.
  constexpr std::size_t kMinSteps = 100000;

  /// \brief Steps whose console output is captured and compared at once:
  /// starting a capture costs far more than a step.
  constexpr std::size_t kBatch = 5000;

  /// \brief Steps between two checks that another thread can take the
  /// registry's lock. A lock left held cannot be undone, so no shorter
  /// prefix can be run after one: the failure then names the steps since
  /// the last check instead.
  constexpr std::size_t kLockCheck = 100;

  /// \brief How long another thread may wait for the lock.
  constexpr std::chrono::seconds kLockLimit{10};

  /// \brief Steps of the failing prefix shown in a failure message.
  constexpr std::size_t kShownSteps = 20;

  /// \brief The number of steps: ECMSINGLETON_MODEL_STEPS when it asks
  /// for more than the minimum.
  /// \return The number of steps.
  std::size_t Steps()
  {
    const char *steps = std::getenv("ECMSINGLETON_MODEL_STEPS");
    return std::max<std::size_t>(
        kMinSteps, steps == nullptr ? 0 : std::stoull(steps, nullptr, 0));
  }

  /// \brief A console line a step must write.
  struct ExpectedLine
  {
    /// \brief Index of the step.
    std::size_t step;

    /// \brief What the console must show of it.
    std::string shown;
  };

  /// \brief Runs a seeded random sequence of operations on an emptied
  /// registry and finds the shortest prefix of it that fails.
  class RandomRun
  {
  public:
    /// \brief Generate the sequence.
    /// \param[in] _seed Seed of the generator.
    /// \param[in] _steps Length of the sequence.
    RandomRun(std::uint64_t _seed, std::size_t _steps)
      : check(ModelCheck::EdgeCaseNames())
    {
      std::mt19937_64 random(_seed);
      const std::size_t names = ModelCheck::EdgeCaseNames().size();
      this->ops.reserve(_steps);
      for (std::size_t i = 0; i < _steps; ++i)
      {
        const std::uint64_t bits = random();
        this->ops.push_back(
            ModelCheck::Decode(static_cast<std::uint8_t>(bits),
                               static_cast<std::uint8_t>(bits >> 8), names));
      }
    }

    /// \brief Run the first steps of the sequence on an emptied registry.
    /// \param[in] _count How many steps.
    /// \return What went wrong first, or empty.
    std::string Failure(std::size_t _count)
    {
      this->check.Reset();
      for (std::size_t begin = 0; begin < _count; begin += kBatch)
      {
        const std::string failure =
            this->Batch(begin, std::min(_count, begin + kBatch));
        if (!failure.empty())
        {
          return failure;
        }
      }
      return "";
    }

    /// \brief Find the shortest failing prefix, given that the whole
    /// sequence fails with the lock free. A step's check depends only on
    /// the steps before it, so every longer prefix fails too and bisection
    /// finds it.
    /// \return Its length.
    std::size_t ShortestFailingPrefix()
    {
      std::size_t passes = 0;
      std::size_t fails = this->ops.size();
      while (fails - passes > 1)
      {
        const std::size_t middle = passes + (fails - passes) / 2;
        (this->Failure(middle).empty() ? passes : fails) = middle;
      }
      return fails;
    }

    /// \brief Describe what the model held before the last step of a
    /// prefix.
    /// \param[in] _count Length of the prefix.
    /// \return The description.
    std::string ModelBefore(std::size_t _count)
    {
      this->Failure(_count - 1);
      std::string text = "the model holds {";
      for (const std::string &name : this->check.Model().WorldNames().answer)
      {
        text += " " + ModelCheck::Quote(name);
      }
      return text + " } before step " + std::to_string(_count - 1) + "\n";
    }

    /// \brief List steps of the sequence.
    /// \param[in] _begin The first step.
    /// \param[in] _end One past the last step.
    /// \return One line per step.
    std::string Steps(std::size_t _begin, std::size_t _end) const
    {
      std::string text;
      for (std::size_t i = _begin; i < _end; ++i)
      {
        text += "  " + std::to_string(i) + ": " +
                this->check.Describe(this->ops[i]) + "\n";
      }
      return text;
    }

    /// \brief The length of the sequence.
    /// \return The number of steps.
    std::size_t Size() const
    {
      return this->ops.size();
    }

    /// \brief Whether the last failure was a lock left held. After one,
    /// every later run fails the same way.
    bool lockHeld = false;

  private:
    /// \brief Run steps under one console capture and check them.
    /// \param[in] _begin First step.
    /// \param[in] _end One past the last step.
    /// \return What went wrong first, or empty.
    std::string Batch(std::size_t _begin, std::size_t _end)
    {
      std::string failure;
      std::vector<ExpectedLine> err;
      std::vector<ExpectedLine> dbg;
      const ConsoleLines lines = CaptureConsole([&] {
        for (std::size_t i = _begin; i < _end && failure.empty(); ++i)
        {
          failure = this->Step(i, err, dbg);
        }
      });
      if (failure.empty() && !lines.malformed.empty())
      {
        failure = "a console line is torn: " +
                  ModelCheck::Quote(lines.malformed.front());
      }
      if (failure.empty())
      {
        failure = this->Lines("error", err, lines.err, _begin);
      }
      return failure.empty() ? this->Lines("debug", dbg, lines.dbg, _begin)
                             : failure;
    }

    /// \brief Run one step, note the line it must write, and check that
    /// the lock is free at the end of every stretch of steps.
    /// \param[in] _index The step.
    /// \param[in,out] _err Error lines expected.
    /// \param[in,out] _dbg Debug lines expected.
    /// \return What went wrong, or empty.
    std::string Step(std::size_t _index, std::vector<ExpectedLine> &_err,
                     std::vector<ExpectedLine> &_dbg)
    {
      const StepResult result = this->check.Run(this->ops[_index]);
      if (!result.mismatch.empty())
      {
        return this->Name(_index) + result.mismatch;
      }
      if (result.line)
      {
        (result.line->level == RegistryModel::Line::Level::Err ? _err : _dbg)
            .push_back({_index, result.line->Shown()});
      }
      if ((_index + 1) % kLockCheck == 0 || _index + 1 == this->ops.size())
      {
        this->lockHeld = !CompletesOnOtherThread(
            [] { ECMSingleton::Instance().hasWorld(""); }, kLockLimit);
        if (this->lockHeld)
        {
          const std::size_t from = _index / kLockCheck * kLockCheck;
          return "the registry's lock is still held after step " +
                 std::to_string(_index) +
                 "; one of these steps left it held:\n" +
                 this->Steps(from, _index + 1);
        }
      }
      return "";
    }

    /// \brief Compare the lines one console level showed with the lines
    /// expected.
    /// \param[in] _level The level's name, for the message.
    /// \param[in] _expected Lines the steps must have written.
    /// \param[in] _shown Lines the console showed.
    /// \param[in] _begin First step of the batch.
    /// \return The first difference, or empty.
    std::string Lines(const char *_level,
                      const std::vector<ExpectedLine> &_expected,
                      const std::vector<std::string> &_shown,
                      std::size_t _begin) const
    {
      for (std::size_t i = 0; i < std::max(_expected.size(), _shown.size());
           ++i)
      {
        const std::string shown =
            i < _shown.size() ? ModelCheck::Quote(_shown[i]) : "nothing";
        if (i >= _expected.size())
        {
          return std::string("after step ") +
                 std::to_string(_expected.empty() ? _begin
                                                  : _expected.back().step) +
                 " the console shows an unexpected " + _level + " line " +
                 shown;
        }
        if (i >= _shown.size() || _shown[i] != _expected[i].shown)
        {
          return this->Name(_expected[i].step) + "expected the " + _level +
                 " line " + ModelCheck::Quote(_expected[i].shown) +
                 ", the console shows " + shown;
        }
      }
      return "";
    }

    /// \brief Name a step for a message.
    /// \param[in] _index The step's index.
    /// \return Its index and call.
    std::string Name(std::size_t _index) const
    {
      return "step " + std::to_string(_index) + " " +
             this->check.Describe(this->ops[_index]) + ": ";
    }

    /// \brief Runs the steps on the registry and the model.
    ModelCheck check;

    /// \brief The sequence.
    std::vector<Operation> ops;
  };
}  // namespace

//////////////////////////////////////////////////
TEST(RandomModel, EveryStepAnswersAndLogsAsTheModel)
{
  const std::uint64_t seed = ModelCheck::Seed();
  RandomRun run(seed, Steps());
  const std::string failure = run.Failure(run.Size());
  if (failure.empty())
  {
    return;
  }
  const std::string repeat =
      "seed " + std::to_string(seed) + " (ECMSINGLETON_MODEL_SEED repeats it)";
  if (run.lockHeld)
  {
    ADD_FAILURE() << repeat << ": " << failure;
    return;
  }
  const std::size_t prefix = run.ShortestFailingPrefix();
  ADD_FAILURE() << repeat << " fails; the shortest failing prefix has "
                << prefix << " steps\n"
                << run.Failure(prefix) << "\n"
                << run.ModelBefore(prefix) << "its last steps are:\n"
                << run.Steps(prefix > kShownSteps ? prefix - kShownSteps : 0,
                             prefix);
  ECMSingleton::Instance().clean("");
}
