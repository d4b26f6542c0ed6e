// SPDX-License-Identifier: Apache-2.0
/*
 * Runs operations on the registry and on its reference model side by side.
 */
#include "support/ModelCheck.hh"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

using travine::plugins::gazebo::ECMSingleton;
using travine::test::ModelCheck;
using travine::test::Operation;
using travine::test::RegistryModel;
using travine::test::StepResult;
using Kind = travine::test::Operation::Kind;

namespace
{
  /// \brief How many of every 32 operations call each member.
  constexpr std::pair<Kind, unsigned> kWeights[] = {
      {Kind::StorePtrs, 9}, {Kind::HasWorld, 4},        {Kind::Valid, 4},
      {Kind::GetECM, 4},    {Kind::GetEventManager, 4}, {Kind::WorldNames, 2},
      {Kind::Clean, 4},     {Kind::CleanAll, 1},
  };

  /// \brief Pick a member by weight.
  /// \param[in] _slot A number from 0 to 31.
  /// \return The member whose share of the 32 slots holds it.
  Kind KindOf(unsigned _slot)
  {
    for (const auto &[kind, weight] : kWeights)
    {
      if (_slot < weight)
      {
        return kind;
      }
      _slot -= weight;
    }
    return Kind::CleanAll;
  }

  /// \brief Name a stand-in that a store passes.
  /// \param[in] _index 0 for null, otherwise 1 + stand-in index.
  /// \param[in] _prefix What to call the stand-ins.
  /// \return "null", or the prefix and the index.
  std::string PointerName(std::size_t _index, const char *_prefix)
  {
    return _index == 0 ? "null" : _prefix + std::to_string(_index);
  }

  /// \brief Write an answer of hasWorld() or valid().
  /// \param[in] _answer The answer.
  /// \return "true" or "false".
  std::string Text(bool _answer)
  {
    return _answer ? "true" : "false";
  }

  /// \brief Write a list of names.
  /// \param[in] _names The names.
  /// \return The quoted names in braces.
  std::string Text(const std::vector<std::string> &_names)
  {
    std::string text = "{";
    for (const std::string &name : _names)
    {
      text += (text.size() > 1 ? ", " : "") + ModelCheck::Quote(name);
    }
    return text + "}";
  }

  /// \brief Name a stand-in by its address.
  /// \param[in] _ptr The address, maybe null.
  /// \param[in] _all The stand-ins it may be one of.
  /// \param[in] _prefix What to call them.
  /// \return "null", the prefix and 1 + the stand-in's index, or the
  /// address when it is none of them.
  template<typename T>
  std::string Which(const T *_ptr,
                    const std::array<T, ModelCheck::kStandIns> &_all,
                    const char *_prefix)
  {
    if (_ptr == nullptr)
    {
      return "null";
    }
    for (std::size_t i = 0; i < _all.size(); ++i)
    {
      if (_ptr == &_all[i])
      {
        return _prefix + std::to_string(i + 1);
      }
    }
    char address[32];
    std::snprintf(address, sizeof(address), "%p",
                  static_cast<const void *>(_ptr));
    return address;
  }
}  // namespace

//////////////////////////////////////////////////
ModelCheck::ModelCheck(std::vector<std::string> _names)
  : registry(ECMSingleton::Instance()), names(std::move(_names))
{
}

//////////////////////////////////////////////////
std::vector<std::string> ModelCheck::EdgeCaseNames()
{
  return {"",
          "world",
          "World",
          "wor",
          std::string("wor\0ld", 6),
          std::string("\0", 1),
          "two\nlines",
          "\x1b[31mred"};
}

//////////////////////////////////////////////////
std::uint64_t ModelCheck::Seed()
{
  const char *seed = std::getenv("ECMSINGLETON_MODEL_SEED");
  return seed == nullptr ? 20261216 : std::stoull(seed, nullptr, 0);
}

//////////////////////////////////////////////////
Operation ModelCheck::Decode(std::uint8_t _what, std::uint8_t _args,
                             std::size_t _names)
{
  return {KindOf(_what & 31u), static_cast<std::size_t>(_what >> 5) % _names,
          static_cast<std::size_t>(_args & 7),
          static_cast<std::size_t>((_args >> 3) & 7)};
}

//////////////////////////////////////////////////
StepResult ModelCheck::Run(const Operation &_op)
{
  const std::string &name = this->names.at(_op.name);
  switch (_op.kind)
  {
    case Kind::Clean:
      this->registry.clean(name);
      return {"", this->model.Clean(name)};
    case Kind::CleanAll:
      this->registry.clean("");
      return {"", this->model.Clean("")};
    default:
      return this->RunQuery(_op, name);
  }
}

//////////////////////////////////////////////////
void ModelCheck::Reset()
{
  this->registry.clean("");
  this->model.Clean("");
}

//////////////////////////////////////////////////
std::string ModelCheck::Describe(const Operation &_op) const
{
  const std::string name = Quote(this->names.at(_op.name));
  const auto call = [&name](const char *_member) {
    return std::string(_member) + "(" + name + ")";
  };
  switch (_op.kind)
  {
    case Kind::StorePtrs:
      return "storePtrs(" + PointerName(_op.ecm, "ecm") + ", " +
             PointerName(_op.eventMgr, "events") + ", " + name + ")";
    case Kind::HasWorld:
      return call("hasWorld");
    case Kind::Valid:
      return call("valid");
    case Kind::GetECM:
      return call("getECM");
    case Kind::GetEventManager:
      return call("getEventManager");
    case Kind::WorldNames:
      return "worldNames()";
    case Kind::Clean:
      return call("clean");
    case Kind::CleanAll:
      return "clean(\"\")";
  }
  return "unknown operation";
}

//////////////////////////////////////////////////
const RegistryModel &ModelCheck::Model() const
{
  return this->model;
}

//////////////////////////////////////////////////
RegistryModel::Ecm *ModelCheck::Ecm(std::size_t _index)
{
  return _index == 0 ? nullptr : &this->ecms.at(_index - 1);
}

//////////////////////////////////////////////////
RegistryModel::Events *ModelCheck::Events(std::size_t _index)
{
  return _index == 0 ? nullptr : &this->events.at(_index - 1);
}

//////////////////////////////////////////////////
std::string ModelCheck::Quote(const std::string &_name)
{
  std::string quoted = "\"";
  for (const char c : _name)
  {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\')
    {
      quoted += std::string("\\") + c;
    }
    else if (byte < 0x20 || byte >= 0x7f)
    {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
      quoted += escaped;
    }
    else
    {
      quoted += c;
    }
  }
  return quoted + "\"";
}

//////////////////////////////////////////////////
StepResult ModelCheck::RunQuery(const Operation &_op, const std::string &_name)
{
  // Compare one answer; the texts are built only on a mismatch.
  const auto compare = [](const auto &_actual, const auto &_expected,
                          const auto &_text) {
    StepResult result{"", _expected.line};
    if (!(_actual == _expected.answer))
    {
      result.mismatch = "registry answered " + _text(_actual) +
                        ", model expects " + _text(_expected.answer);
    }
    return result;
  };
  const auto ecmText = [this](const RegistryModel::Ecm *_ptr) {
    return Which(_ptr, this->ecms, "ecm");
  };
  const auto eventsText = [this](const RegistryModel::Events *_ptr) {
    return Which(_ptr, this->events, "events");
  };
  const auto boolText = [](bool _answer) { return Text(_answer); };

  switch (_op.kind)
  {
    case Kind::StorePtrs:
    {
      RegistryModel::Ecm *ecm = this->Ecm(_op.ecm);
      RegistryModel::Events *eventMgr = this->Events(_op.eventMgr);
      return compare(this->registry.storePtrs(ecm, eventMgr, _name),
                     this->model.StorePtrs(ecm, eventMgr, _name), boolText);
    }
    case Kind::HasWorld:
      return compare(this->registry.hasWorld(_name),
                     this->model.HasWorld(_name), boolText);
    case Kind::Valid:
      return compare(this->registry.valid(_name), this->model.Valid(_name),
                     boolText);
    case Kind::GetECM:
      return compare(this->registry.getECM(_name), this->model.GetECM(_name),
                     ecmText);
    case Kind::GetEventManager:
      return compare(this->registry.getEventManager(_name),
                     this->model.GetEventManager(_name), eventsText);
    default:
    {
      std::vector<std::string> actual = this->registry.worldNames();
      std::sort(actual.begin(), actual.end());
      return compare(
          actual, this->model.WorldNames(),
          [](const std::vector<std::string> &_names) { return Text(_names); });
    }
  }
}
