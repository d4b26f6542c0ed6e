// SPDX-License-Identifier: Apache-2.0
#include "LiveWorlds.hh"

#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "Environment.hh"
#include "Simulator.hh"

namespace
{
  /// \brief One reserved name.
  struct Entry
  {
    /// \brief The environment that holds it.
    example::Environment *environment;

    /// \brief The name as the transport serves it.
    std::string topic;
  };

  /// \brief The reserved names, under one lock.
  struct Names
  {
    /// \brief Guards the map.
    std::mutex mutex;

    /// \brief Each reserved name's entry.
    std::map<std::string, Entry, std::less<>> entries;
  };

  /// \brief The process's names.
  /// \return The one record, never destroyed: daemon threads may use it
  /// after the interpreter's exit functions ran.
  Names &TheNames()
  {
    static Names *names = new Names;
    return *names;
  }

  /// \brief The message for a world in use on another thread.
  constexpr const char *kStepping =
      "the world's environment is stepping on another thread";
}  // namespace

//////////////////////////////////////////////////
void example::LiveWorlds::Reserve(Environment *_environment,
                                  const std::string &_name,
                                  const std::string &_topic)
{
  Names &names = TheNames();
  const std::lock_guard<std::mutex> lock(names.mutex);
  // The registry keeps the first world stored under a name, and two
  // worlds whose names the transport serves alike share their services.
  for (const auto &[name, entry] : names.entries)
  {
    if (name == _name || entry.topic == _topic)
    {
      throw std::invalid_argument(
          "a live environment has the world \"" + name + "\"" +
          (name == _name ? ""
                         : ", served under the same topics as \"" + _name +
                               "\" (" + _topic + ")"));
    }
  }
  names.entries.emplace(_name, Entry{_environment, _topic});
}

//////////////////////////////////////////////////
void example::LiveWorlds::Release(const std::string &_name)
{
  Names &names = TheNames();
  const std::lock_guard<std::mutex> lock(names.mutex);
  names.entries.erase(_name);
}

//////////////////////////////////////////////////
std::vector<example::Environment *> example::LiveWorlds::All()
{
  Names &names = TheNames();
  const std::lock_guard<std::mutex> lock(names.mutex);
  std::vector<Environment *> all;
  for (const auto &[name, entry] : names.entries)
  {
    all.push_back(entry.environment);
  }
  return all;
}

//////////////////////////////////////////////////
const char *example::LiveWorlds::Busy(const char *_world, std::size_t _size)
{
  if (Simulator::Inherited())
  {
    return Simulator::Refusal();
  }
  Names &names = TheNames();
  const std::lock_guard<std::mutex> lock(names.mutex);
  const auto found = names.entries.find(std::string_view(_world, _size));
  return found != names.entries.end() &&
                 found->second.environment->BusyElsewhere()
             ? kStepping
             : nullptr;
}
