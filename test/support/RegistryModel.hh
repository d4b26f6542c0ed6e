// SPDX-License-Identifier: Apache-2.0
/*
 * Reference model of the world registry: what every operation must answer
 * and which console line it must write, computed from a plain ordered map.
 */
#ifndef TEST_SUPPORT_REGISTRYMODEL_HH_
#define TEST_SUPPORT_REGISTRYMODEL_HH_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <travine/plugins/gazebo/ECMSingleton.hh>

namespace travine
{
  namespace test
  {
    /// \brief The registry's behaviour, written as directly as possible so
    /// that it can be read against the documented rules: null or empty
    /// arguments are refused first, the first registration of a name wins,
    /// the empty name means any world in HasWorld(), all worlds in Valid(),
    /// the only world in the lookups, and every entry in Clean().
    class RegistryModel
    {
    public:
      using Ecm = ::ignition::gazebo::EntityComponentManager;
      using Events = ::ignition::gazebo::EventManager;

      /// \brief A console line the registry must write.
      struct Line
      {
        /// \brief The console logger the line goes to.
        enum class Level
        {
          Err,
          Dbg
        };

        /// \brief Error or debug level.
        Level level;

        /// \brief The text after the console's prefix, name verbatim.
        std::string text;

        /// \brief The text as the console shows it: every control byte of
        /// the name (0x00 to 0x1f, and 0x7f) as a backslash, 'x' and two
        /// lowercase hex digits, every other byte as it is.
        /// \return The shown text.
        std::string Shown() const;

        /// \brief How the console shows a line's text. The fixed parts of
        /// every text are printable, so escaping the whole text escapes
        /// just the name.
        /// \param[in] _text The text, name verbatim.
        /// \return The shown text.
        static std::string Shown(const std::string &_text);
      };

      /// \brief What an operation answers, and the line it writes, if any.
      template<typename T>
      struct Outcome
      {
        /// \brief The operation's result.
        T answer;

        /// \brief The one console line, or none.
        std::optional<Line> line;
      };

      /// \brief Store a world's managers.
      /// \param[in] _ecm Entity-component manager, may be null.
      /// \param[in] _events Event manager, may be null.
      /// \param[in] _name The world's name, may be empty.
      /// \return True when a new entry was stored.
      Outcome<bool> StorePtrs(Ecm *_ecm, Events *_events,
                              const std::string &_name);

      /// \brief Tell whether a world, or with the empty name any world, is
      /// stored.
      /// \param[in] _name The world's name, or empty.
      /// \return The answer; never a line.
      Outcome<bool> HasWorld(const std::string &_name) const;

      /// \brief Tell whether a world, or with the empty name every world, is
      /// stored and complete.
      /// \param[in] _name The world's name, or empty.
      /// \return The answer, with a debug line when nothing is found.
      Outcome<bool> Valid(const std::string &_name) const;

      /// \brief Look up a world's entity-component manager.
      /// \param[in] _name The world's name, or empty for the only world.
      /// \return The pointer, or null with an error line.
      Outcome<Ecm *> GetECM(const std::string &_name) const;

      /// \brief Look up a world's event manager.
      /// \param[in] _name The world's name, or empty for the only world.
      /// \return The pointer, or null with an error line.
      Outcome<Events *> GetEventManager(const std::string &_name) const;

      /// \brief List the stored names.
      /// \return The names in ascending byte order; never a line.
      Outcome<std::vector<std::string>> WorldNames() const;

      /// \brief Remove a world's entry, or with the empty name every entry.
      /// \param[in] _name The world's name, or empty.
      /// \return The line written when the named world is not stored.
      std::optional<Line> Clean(const std::string &_name);

    private:
      /// \brief A stored world's two managers.
      struct Entry
      {
        /// \brief The entity-component manager.
        Ecm *ecm;

        /// \brief The event manager.
        Events *events;
      };

      /// \brief Find the entry that a lookup means: the named one, or for
      /// the empty name the only stored one.
      /// \param[in] _name The world's name, or empty.
      /// \return The entry, or null.
      const Entry *Find(const std::string &_name) const;

      /// \brief Look up one field of an entry, as getECM() and
      /// getEventManager() do.
      /// \param[in] _name The world's name, or empty.
      /// \param[in] _field Which pointer of the entry to return.
      /// \return The pointer, or null with an error line.
      template<typename T>
      Outcome<T *> Lookup(const std::string &_name, T *Entry::*_field) const;

      /// \brief Stored worlds by name.
      std::map<std::string, Entry> worlds;
    };
  }  // namespace test
}  // namespace travine

#endif
