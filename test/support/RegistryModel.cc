// SPDX-License-Identifier: Apache-2.0
/*
 * Reference model of the world registry.
 */
#include "RegistryModel.hh"

#include <cstdio>

using travine::test::RegistryModel;

namespace
{
  /// \brief An error line about a world's resources.
  /// \param[in] _name The world's name.
  /// \param[in] _what What is wrong, after the name.
  /// \return The line.
  RegistryModel::Line Resources(const std::string &_name, const char *_what)
  {
    // The name goes in verbatim, then _what: "w" with " not found" gives "Resources of world w not
    // found".
    return {RegistryModel::Line::Level::Err,
            "Resources of world " + _name + _what};
  }
}  // namespace

//////////////////////////////////////////////////
std::string RegistryModel::Line::Shown() const
{
  return Shown(this->text);
}

//////////////////////////////////////////////////
std::string RegistryModel::Line::Shown(const std::string &_text)
{
  std::string shown;
  for (const unsigned char byte : _text)
  {
    // Reading each char as unsigned char keeps bytes 0x80 and above out of this branch, so they
    // pass through unchanged; only 0x00 to 0x1f and 0x7f are escaped.
    if (byte < 0x20 || byte == 0x7f)
    {
      // A backslash, 'x' and two hex digits take four chars, and the fifth holds snprintf's
      // terminator: byte 0x0a becomes "\x0a".
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
      shown += escaped;
    }
    else
    {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

//////////////////////////////////////////////////
RegistryModel::Outcome<bool> RegistryModel::StorePtrs(Ecm *_ecm,
                                                      Events *_events,
                                                      const std::string &_name)
{
  // The checks run in this order, so null pointers with an empty name report the pointer line, and
  // an empty name is refused before the duplicate check.
  if (_ecm == nullptr || _events == nullptr)
  {
    return {false, Line{Line::Level::Err,
                        "The pointer to the ECM or EventManager is not valid"}};
  }
  if (_name.empty())
  {
    return {false, Line{Line::Level::Err, "The world name is empty"}};
  }
  // The first registration wins: storing a name again leaves the first entry's pointers as they
  // were.
  if (this->worlds.count(_name) != 0)
  {
    return {false, Resources(_name, " have been already stored")};
  }
  this->worlds[_name] = Entry{_ecm, _events};
  return {true, std::nullopt};
}

//////////////////////////////////////////////////
RegistryModel::Outcome<bool> RegistryModel::HasWorld(
    const std::string &_name) const
{
  // The empty name asks for any world: true once at least one entry is stored.
  const bool found =
      _name.empty() ? !this->worlds.empty() : this->worlds.count(_name) != 0;
  return {found, std::nullopt};
}

//////////////////////////////////////////////////
RegistryModel::Outcome<bool> RegistryModel::Valid(
    const std::string &_name) const
{
  if (!this->HasWorld(_name).answer)
  {
    // With the empty name this runs only when nothing is stored, and the text then has two spaces:
    // "World  not found".
    return {false, Line{Line::Level::Dbg, "World " + _name + " not found"}};
  }
  // Every stored entry is complete: StorePtrs() refuses null pointers.
  return {true, std::nullopt};
}

//////////////////////////////////////////////////
RegistryModel::Outcome<RegistryModel::Ecm *> RegistryModel::GetECM(
    const std::string &_name) const
{
  return this->Lookup(_name, &Entry::ecm);
}

//////////////////////////////////////////////////
RegistryModel::Outcome<RegistryModel::Events *> RegistryModel::GetEventManager(
    const std::string &_name) const
{
  return this->Lookup(_name, &Entry::events);
}

//////////////////////////////////////////////////
RegistryModel::Outcome<std::vector<std::string>> RegistryModel::WorldNames()
    const
{
  std::vector<std::string> names;
  // std::map iterates in key order, and std::string compares its chars as unsigned char, so the
  // names come out in ascending byte order.
  for (const auto &world : this->worlds)
  {
    names.push_back(world.first);
  }
  return {names, std::nullopt};
}

//////////////////////////////////////////////////
std::optional<RegistryModel::Line> RegistryModel::Clean(
    const std::string &_name)
{
  if (_name.empty())
  {
    // Clearing everything writes no line, even when nothing was stored.
    this->worlds.clear();
    return std::nullopt;
  }
  // erase answers how many entries it removed, here 0 or 1.
  if (this->worlds.erase(_name) == 0)
  {
    return Resources(_name, " not found");
  }
  return std::nullopt;
}

//////////////////////////////////////////////////
const RegistryModel::Entry *RegistryModel::Find(const std::string &_name) const
{
  if (_name.empty())
  {
    // The empty name finds an entry only when exactly one world is stored; with none, or with two
    // or more, it fails like an unknown name.
    return this->worlds.size() == 1 ? &this->worlds.begin()->second : nullptr;
  }
  const auto it = this->worlds.find(_name);
  return it == this->worlds.end() ? nullptr : &it->second;
}

//////////////////////////////////////////////////
template<typename T>
RegistryModel::Outcome<T *> RegistryModel::Lookup(const std::string &_name,
                                                  T *Entry::*_field) const
{
  const Entry *entry = this->Find(_name);
  if (entry == nullptr)
  {
    return {nullptr, Resources(_name, " not found")};
  }
  // The pointer to member picks ecm or events, so GetECM() and GetEventManager() share Find() and
  // the same error line.
  return {entry->*_field, std::nullopt};
}
