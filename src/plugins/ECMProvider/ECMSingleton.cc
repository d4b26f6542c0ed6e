// SPDX-License-Identifier: Apache-2.0
/*
 * Process-wide registry of the simulator's per-world managers.
 */
#include "ECMSingleton.hh"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include <ignition/common/Console.hh>

using namespace travine::plugins::gazebo;

using EntityComponentManager = ::ignition::gazebo::EntityComponentManager;
using EventManager = ::ignition::gazebo::EventManager;

namespace
{
  /// \brief Set when the registry's destructor starts. It is constant-
  /// initialised and trivially destructible, so it can still be read by
  /// calls made after the registry (and any other static object) is gone,
  /// for instance from another module's static destructors at exit.
  std::atomic<bool> destroyed{false};

  /// \brief Tell whether the registry has begun its destruction, after
  /// which operations answer as an empty registry and touch nothing.
  /// \return True once the destructor has started.
  bool Destroyed()
  {
    return destroyed.load(std::memory_order_relaxed);
  }

  /// \brief Show a world name in a console line. World names come from
  /// world files, so a control byte in one could end the line early, forge
  /// another line, cut the line off (NUL) or rewrite the terminal (ESC).
  /// Each byte from 0x00 to 0x1f, and 0x7f, is shown as a backslash, 'x'
  /// and two lowercase hex digits (a newline as \x0a); every other byte,
  /// UTF-8 and backslashes included, is shown as it is.
  /// \param[in] _worldName The world's name.
  /// \return The name as the console shows it.
  std::string Shown(const std::string &_worldName)
  {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(_worldName.size());
    for (const char c : _worldName)
    {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f)
      {
        shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
      }
      else
      {
        shown += c;
      }
    }
    return shown;
  }

  /// \brief Write one error line about a world's resources. The line is
  /// built first and streamed as one piece, so that it reaches the console
  /// whole.
  /// \param[in] _line The line of the operation that refused, for the
  /// console's "[file:line]" prefix.
  /// \param[in] _worldName The world's name, shown as Shown() shows it.
  /// \param[in] _what What is wrong, after the name.
  [[gnu::cold]] void LogResources(int _line, const std::string &_worldName,
                                  const char *_what)
  {
    ignition::common::Console::err(__FILE__, _line)
        << ("Resources of world " + Shown(_worldName) + _what) << std::endl;
  }

  /// \brief Write the debug line of valid() about a world that is not
  /// stored, built and streamed as one piece like the error lines.
  /// \param[in] _line The line of valid(), for the console's prefix.
  /// \param[in] _worldName The world's name, shown as Shown() shows it.
  [[gnu::cold]] void LogWorldNotFound(int _line, const std::string &_worldName)
  {
    ignition::common::Console::dbg(__FILE__, _line)
        << ("World " + Shown(_worldName) + " not found") << std::endl;
  }
}  // namespace

/// \brief The registry's lock and map. Every helper below expects the
/// caller to hold the lock; each public operation takes it once and finds
/// its entry once.
class ECMSingleton::Impl
{
public:
  /// \brief One world's managers, neither of them owned.
  struct ResourcePtrs
  {
    /// \brief The world's entity-component manager.
    EntityComponentManager *ecm;

    /// \brief The world's event manager.
    EventManager *eventMgr;
  };

  /// \brief Tell whether an entry has both managers.
  /// \param[in] _ptrs The entry.
  /// \return True when neither pointer is null.
  static bool Complete(const ResourcePtrs &_ptrs)
  {
    return _ptrs.ecm != nullptr && _ptrs.eventMgr != nullptr;
  }

  /// \brief Find the entry that a lookup by name means. The empty name
  /// means the only stored world, when exactly one is stored.
  /// \param[in] _worldName The world's name, or empty.
  /// \return The entry, or null when there is none.
  const ResourcePtrs *Find(const std::string &_worldName) const
  {
    if (_worldName.empty())
    {
      return this->resources.size() == 1 ? &this->resources.begin()->second
                                         : nullptr;
    }
    const auto it = this->resources.find(_worldName);
    return it == this->resources.end() ? nullptr : &it->second;
  }

  /// \brief Find a world's complete entry for getECM() and
  /// getEventManager(), logging why there is none.
  /// \param[in] _line The line of the lookup, for the console's prefix.
  /// \param[in] _worldName The world's name, or empty.
  /// \return The entry, or null after one error line.
  const ResourcePtrs *Resources(int _line, const std::string &_worldName) const
  {
    const ResourcePtrs *ptrs = this->Find(_worldName);
    if (ptrs == nullptr)
    {
      LogResources(_line, _worldName, " not found");
      return nullptr;
    }
    if (!Complete(*ptrs))
    {
      LogResources(_line, _worldName, " not valid");
      return nullptr;
    }
    return ptrs;
  }

  /// \brief Guards `resources`. Nothing that runs under it calls back into
  /// the registry. It is recursive, so a call that re-enters on the same
  /// thread once the lock is held takes it again rather than deadlock; a
  /// call from a signal handler may still hang, or find the map half
  /// changed, and is not supported.
  std::recursive_mutex mutex;

  /// \brief Stored entries by world name.
  std::unordered_map<std::string, ResourcePtrs> resources;
};

/// \brief The lock every operation holds from its start to its return.
using Lock = std::lock_guard<std::recursive_mutex>;

//////////////////////////////////////////////////
ECMSingleton &ECMSingleton::Instance()
{
  // Defined here, not inline in the header, so that there is one instance
  // in the library however the modules that call it are loaded.
  static ECMSingleton instance;
  return instance;
}

//////////////////////////////////////////////////
ECMSingleton::ECMSingleton() : pImpl(std::make_unique<Impl>())
{
}

//////////////////////////////////////////////////
ECMSingleton::~ECMSingleton()
{
  // Set before the storage goes, so that a call that starts from here on
  // never reaches it.
  destroyed.store(true, std::memory_order_relaxed);
}

//////////////////////////////////////////////////
bool ECMSingleton::storePtrs(EntityComponentManager *_ecm,
                             EventManager *_eventMgr,
                             const std::string &_worldName)
{
  if (Destroyed())
  {
    return false;
  }

  // The arguments are checked before the lock is taken; a refusal's line
  // is still written under it, since the console does not keep the pieces
  // of concurrent lines apart.
  const char *refusal = nullptr;
  if (_ecm == nullptr || _eventMgr == nullptr)
  {
    refusal = "The pointer to the ECM or EventManager is not valid";
  }
  else if (_worldName.empty())
  {
    refusal = "The world name is empty";
  }

  Lock lock(this->pImpl->mutex);
  if (refusal != nullptr)
  {
    ignerr << refusal << std::endl;
    return false;
  }
  const bool stored =
      this->pImpl->resources
          .try_emplace(_worldName, Impl::ResourcePtrs{_ecm, _eventMgr})
          .second;
  if (!stored)
  {
    LogResources(__LINE__, _worldName, " have been already stored");
  }
  return stored;
}

//////////////////////////////////////////////////
bool ECMSingleton::hasWorld(const std::string &_worldName) const
{
  if (Destroyed())
  {
    return false;
  }
  Lock lock(this->pImpl->mutex);
  const auto &resources = this->pImpl->resources;
  return _worldName.empty() ? !resources.empty()
                            : resources.find(_worldName) != resources.end();
}

//////////////////////////////////////////////////
bool ECMSingleton::valid(const std::string &_worldName) const
{
  if (Destroyed())
  {
    return false;
  }
  Lock lock(this->pImpl->mutex);
  const auto &resources = this->pImpl->resources;
  if (_worldName.empty() && !resources.empty())
  {
    return std::all_of(
        resources.begin(), resources.end(),
        [](const auto &_entry) { return Impl::Complete(_entry.second); });
  }

  const auto it =
      _worldName.empty() ? resources.end() : resources.find(_worldName);
  if (it == resources.end())
  {
    LogWorldNotFound(__LINE__, _worldName);
    return false;
  }
  return Impl::Complete(it->second);
}

//////////////////////////////////////////////////
EntityComponentManager *ECMSingleton::getECM(
    const std::string &_worldName) const
{
  if (Destroyed())
  {
    return nullptr;
  }
  Lock lock(this->pImpl->mutex);
  const Impl::ResourcePtrs *ptrs = this->pImpl->Resources(__LINE__, _worldName);
  return ptrs == nullptr ? nullptr : ptrs->ecm;
}

//////////////////////////////////////////////////
EventManager *ECMSingleton::getEventManager(const std::string &_worldName) const
{
  if (Destroyed())
  {
    return nullptr;
  }
  Lock lock(this->pImpl->mutex);
  const Impl::ResourcePtrs *ptrs = this->pImpl->Resources(__LINE__, _worldName);
  return ptrs == nullptr ? nullptr : ptrs->eventMgr;
}

//////////////////////////////////////////////////
std::vector<std::string> ECMSingleton::worldNames() const
{
  if (Destroyed())
  {
    return {};
  }
  Lock lock(this->pImpl->mutex);
  std::vector<std::string> names;
  names.reserve(this->pImpl->resources.size());
  for (const auto &entry : this->pImpl->resources)
  {
    names.push_back(entry.first);
  }
  return names;
}

//////////////////////////////////////////////////
void ECMSingleton::clean(const std::string &_worldName)
{
  if (Destroyed())
  {
    return;
  }
  Lock lock(this->pImpl->mutex);
  if (_worldName.empty())
  {
    this->pImpl->resources.clear();
  }
  else if (this->pImpl->resources.erase(_worldName) == 0)
  {
    LogResources(__LINE__, _worldName, " not found");
  }
}
