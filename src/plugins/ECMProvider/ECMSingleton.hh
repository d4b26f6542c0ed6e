// SPDX-License-Identifier: Apache-2.0
/*
 * Process-wide registry of the simulator's per-world managers.
 *
 * Installed as <travine/plugins/gazebo/ECMSingleton.hh>. The header needs
 * nothing but the standard library: the simulator's two manager classes are
 * only declared here, in the simulator's own namespace layout, so that a
 * consumer may include the simulator's headers before or after this one.
 */
#ifndef TRAVINE_PLUGINS_GAZEBO_ECMSINGLETON_HH_
#define TRAVINE_PLUGINS_GAZEBO_ECMSINGLETON_HH_

#include <memory>
#include <string>
#include <vector>

/// \def TRAVINE_ECMSINGLETON_VISIBLE
/// \brief Marks the symbols that libECMSingleton.so exports. The library is
/// built with hidden visibility; only what carries this mark is reachable
/// from other modules.
#ifndef TRAVINE_ECMSINGLETON_VISIBLE
#define TRAVINE_ECMSINGLETON_VISIBLE __attribute__((visibility("default")))
#endif

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      class EntityComponentManager;
      class EventManager;
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

namespace travine
{
  namespace plugins
  {
    namespace gazebo
    {
      /// \brief The one registry per process that maps a world's name to
      /// its entity-component manager and its event manager.
      ///
      /// Any module of the process reaches the same registry through
      /// Instance(). The registry keeps raw, non-owning pointers: it never
      /// dereferences them, and a stored pointer is only as good as its
      /// producer keeps the object behind it. Every operation may be called
      /// from any thread; each one runs under the registry's lock, which
      /// guards the registry's map and nothing else.
      ///
      /// World names compare byte for byte. A stored name is never empty;
      /// the empty name instead means "any world" in hasWorld(), "all
      /// worlds" in valid() and "every entry" in clean().
      ///
      /// The registry is destroyed when the process exits or the library is
      /// unloaded. A call that starts after its destruction has begun (from
      /// another object's static destructor, say) answers as an empty
      /// registry does: false, null, no names, nothing removed, and no
      /// console line. Calls still running on other threads while the
      /// process exits are not supported.
      class TRAVINE_ECMSINGLETON_VISIBLE ECMSingleton
      {
      public:
        /// \brief Get the process's one registry, creating it, empty, on
        /// the first call. Creation is thread-safe.
        /// \return The registry shared by every module of the process.
        static ECMSingleton &Instance();

        /// \brief The registry is neither copied nor moved.
        ECMSingleton(const ECMSingleton &) = delete;

        /// \brief The registry is neither copied nor moved.
        ECMSingleton(ECMSingleton &&) = delete;

        /// \brief The registry is neither copied nor moved.
        /// \return Never defined.
        ECMSingleton &operator=(const ECMSingleton &) = delete;

        /// \brief The registry is neither copied nor moved.
        /// \return Never defined.
        ECMSingleton &operator=(ECMSingleton &&) = delete;

        /// \brief Store a world's managers under the world's name. The
        /// first registration of a name wins until clean() removes it.
        /// \param[in] _ecm The world's entity-component manager; not null.
        /// \param[in] _eventMgr The world's event manager; not null.
        /// \param[in] _worldName The world's name; not empty.
        /// \return True when a new entry was stored; false, with an error
        /// line on the console, when a pointer is null, the name is empty
        /// or the name is stored already.
        bool storePtrs(::ignition::gazebo::EntityComponentManager *_ecm,
                       ::ignition::gazebo::EventManager *_eventMgr,
                       const std::string &_worldName);

        /// \brief Tell whether a world is stored. Never logs.
        /// \param[in] _worldName The world's name, or empty for any world.
        /// \return True when the named world is stored; with the empty
        /// name, true when at least one world is stored.
        bool hasWorld(const std::string &_worldName = "") const;

        /// \brief Tell whether a world is stored with both managers set.
        /// \param[in] _worldName The world's name, or empty for all worlds.
        /// \return True when the named world (with the empty name, every
        /// world, and at least one) is stored with both pointers non-null;
        /// false, with a debug line when the world is not stored.
        bool valid(const std::string &_worldName = "") const;

        /// \brief Get a world's entity-component manager.
        /// \param[in] _worldName The world's name. The empty name stands
        /// for the only stored world when exactly one is stored.
        /// \return The stored pointer, or null, with an error line, when
        /// the world is not stored or not valid.
        ::ignition::gazebo::EntityComponentManager *getECM(
            const std::string &_worldName = "") const;

        /// \brief Get a world's event manager.
        /// \param[in] _worldName The world's name. The empty name stands
        /// for the only stored world when exactly one is stored.
        /// \return The stored pointer, or null, with an error line, when
        /// the world is not stored or not valid.
        ::ignition::gazebo::EventManager *getEventManager(
            const std::string &_worldName = "") const;

        /// \brief List the stored world names. Never logs.
        /// \return A copy of every stored name, each once, in no promised
        /// order.
        std::vector<std::string> worldNames() const;

        /// \brief Remove a world's entry, or every entry. The managers the
        /// entries pointed to are left alone.
        /// \param[in] _worldName The world's name, or empty for every
        /// entry. A name that is not stored leaves an error line and
        /// changes nothing; the empty name never logs.
        void clean(const std::string &_worldName);

      private:
        /// \brief Create the registry, empty. Only Instance() does.
        ECMSingleton();

        /// \brief Free the registry's own storage; the stored managers are
        /// not touched. Calls that start afterwards answer as an empty
        /// registry and touch nothing.
        ~ECMSingleton();

        /// \brief Private record holding the lock and the map.
        class Impl;

        /// \brief The registry's state.
        std::unique_ptr<Impl> pImpl;
      };
    }  // namespace gazebo
  }  // namespace plugins
}  // namespace travine

#endif
