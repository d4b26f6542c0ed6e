// SPDX-License-Identifier: Apache-2.0
/*
 * Runs operations on the registry and on its reference model side by side
 * and compares their answers.
 */
#ifndef TEST_SUPPORT_MODELCHECK_HH_
#define TEST_SUPPORT_MODELCHECK_HH_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include "support/RegistryModel.hh"

namespace travine
{
  namespace test
  {
    /// \brief One call on the registry.
    struct Operation
    {
      /// \brief Which member of the registry is called.
      enum class Kind
      {
        StorePtrs,
        HasWorld,
        Valid,
        GetECM,
        GetEventManager,
        WorldNames,
        Clean,
        CleanAll
      };

      /// \brief The member called.
      Kind kind;

      /// \brief Index of the world name in the check's name set; unused by
      /// WorldNames and CleanAll.
      std::size_t name;

      /// \brief StorePtrs only: 0 for a null ECM, otherwise 1 + index of a
      /// stand-in ECM.
      std::size_t ecm;

      /// \brief StorePtrs only: 0 for a null event manager, otherwise 1 +
      /// index of a stand-in event manager.
      std::size_t eventMgr;
    };

    /// \brief What one step found.
    struct StepResult
    {
      /// \brief Empty when the registry answered as the model did;
      /// otherwise both answers, for the failure message.
      std::string mismatch;

      /// \brief The line the registry must have written, if any.
      std::optional<RegistryModel::Line> line;
    };

    /// \brief Runs operations on the process's registry and on a model of
    /// it, over a fixed set of world names and stand-in managers, and
    /// compares every answer. Console lines are not read here: each step
    /// returns the line expected, for the caller to compare with what it
    /// captured.
    class ModelCheck
    {
    public:
      /// \brief Number of stand-in managers of each kind that stores use.
      static constexpr std::size_t kStandIns = 7;

      /// \brief Check the registry over a set of names.
      /// \param[in] _names World names that operations pick from.
      explicit ModelCheck(std::vector<std::string> _names);

      /// \brief Names that exercise the registry's edge cases: the empty
      /// name, names that differ only in case, a name with an embedded NUL
      /// byte, the part of it before the NUL, a lone NUL, and names with a
      /// newline and with a terminal
      /// escape sequence, which console lines must show escaped. There are
      /// 8, so Decode() spreads operations evenly over them.
      /// \return The names.
      static std::vector<std::string> EdgeCaseNames();

      /// \brief The seed of a random check: ECMSINGLETON_MODEL_SEED when it
      /// is set (decimal, or hexadecimal with 0x), else a fixed default, so
      /// that every run repeats the same sequence unless asked otherwise.
      /// \return The seed.
      static std::uint64_t Seed();

      /// \brief Turn two bytes into an operation. Every pair of bytes is
      /// an operation: stores are the most frequent, removal of every entry
      /// the rarest, and one pointer in eight is null.
      /// \param[in] _what Picks the member and the name.
      /// \param[in] _args Picks the stand-in managers of a store.
      /// \param[in] _names Number of names to pick from; not zero.
      /// \return The operation.
      static Operation Decode(std::uint8_t _what, std::uint8_t _args,
                              std::size_t _names);

      /// \brief Run an operation on the registry and on the model.
      /// \param[in] _op The operation; its name index must be in range.
      /// \return The mismatch, if any, and the line the registry must
      /// have written.
      StepResult Run(const Operation &_op);

      /// \brief Empty the registry and the model.
      void Reset();

      /// \brief Write an operation as the call it makes, with the name's
      /// unprintable bytes escaped.
      /// \param[in] _op The operation.
      /// \return For example `storePtrs(ecm1, null, "wor\0ld")`.
      std::string Describe(const Operation &_op) const;

      /// \brief The model, for callers that check answers the registry
      /// gives to operations outside this check.
      /// \return The model's current state.
      const RegistryModel &Model() const;

      /// \brief The stand-in ECM that a store's index means.
      /// \param[in] _index 0 for null, otherwise 1 + stand-in index.
      /// \return The pointer.
      RegistryModel::Ecm *Ecm(std::size_t _index);

      /// \brief The stand-in event manager that a store's index means.
      /// \param[in] _index 0 for null, otherwise 1 + stand-in index.
      /// \return The pointer.
      RegistryModel::Events *Events(std::size_t _index);

      /// \brief Escape a name's unprintable bytes as C escapes.
      /// \param[in] _name The name.
      /// \return The name in double quotes.
      static std::string Quote(const std::string &_name);

    private:
      /// \brief Run an operation whose answer is compared.
      /// \param[in] _op The operation.
      /// \param[in] _name The world name it uses.
      /// \return The result.
      StepResult RunQuery(const Operation &_op, const std::string &_name);

      /// \brief The registry under test.
      travine::plugins::gazebo::ECMSingleton &registry;

      /// \brief The model it is compared with.
      RegistryModel model;

      /// \brief Names that operations pick from.
      std::vector<std::string> names;

      /// \brief Stand-in ECMs whose addresses are stored.
      std::array<RegistryModel::Ecm, kStandIns> ecms;

      /// \brief Stand-in event managers whose addresses are stored.
      std::array<RegistryModel::Events, kStandIns> events;
    };
  }  // namespace test
}  // namespace travine

#endif
