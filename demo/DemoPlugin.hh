/*
 * The interface between the demo's host and its two plugin modules.
 *
 * Every entry point has C linkage, so that the host finds it by its plain
 * name with dlsym(), and the same signature (DemoEntryPoint): the host
 * hands over the worlds a step is about; the plugin makes its calls on the
 * registry, prints one line per call and answers how many results were not
 * the expected ones. The host prints the console lines the step wrote.
 */
#ifndef DEMO_DEMOPLUGIN_HH_
#define DEMO_DEMOPLUGIN_HH_

#include <cstddef>

#include "SimulatorStandIns.hh"

extern "C"
{
  /// \brief One world of the host: its name and its two managers.
  struct DemoWorld
  {
    /// \brief The world's name.
    const char *name;

    /// \brief The world's entity-component manager.
    ignition::gazebo::EntityComponentManager *ecm;

    /// \brief The world's event manager.
    ignition::gazebo::EventManager *eventMgr;
  };

  /// \brief The signature of every entry point.
  /// \param[in] _worlds The worlds the step is about.
  /// \param[in] _count How many worlds there are.
  /// \return The number of results that were not the expected ones.
  typedef int (*DemoEntryPoint)(const DemoWorld *_worlds, std::size_t _count);

  /// \brief Producer: store every world; each store must succeed.
  /// \param[in] _worlds The worlds to store.
  /// \param[in] _count How many worlds there are.
  /// \return The number of unexpected results.
  int DemoStore(const DemoWorld *_worlds, std::size_t _count);

  /// \brief Producer: store worlds under names that are taken; each store
  /// must be refused and leave the first registration in place.
  /// \param[in] _worlds Taken names with other managers.
  /// \param[in] _count How many worlds there are.
  /// \return The number of unexpected results.
  int DemoStoreTaken(const DemoWorld *_worlds, std::size_t _count);

  /// \brief Producer: remove every entry; the registry must then be empty.
  /// \param[in] _worlds Unused.
  /// \param[in] _count Unused.
  /// \return The number of unexpected results.
  int DemoCleanAll(const DemoWorld *_worlds, std::size_t _count);

  /// \brief Consumer: list the stored names, fetch both managers of each
  /// and compare them with the host's objects.
  /// \param[in] _worlds Every world that must be stored, and no other.
  /// \param[in] _count How many worlds there are.
  /// \return The number of unexpected results.
  int DemoCheck(const DemoWorld *_worlds, std::size_t _count);

  /// \brief Consumer: look up worlds that are not stored; every lookup
  /// must answer no.
  /// \param[in] _worlds Names that are not stored.
  /// \param[in] _count How many worlds there are.
  /// \return The number of unexpected results.
  int DemoLookupMissing(const DemoWorld *_worlds, std::size_t _count);

  /// \brief Consumer: clean names that are not stored; the stored names
  /// must stay as they were.
  /// \param[in] _worlds Names that are not stored.
  /// \param[in] _count How many worlds there are.
  /// \return The number of unexpected results.
  int DemoCleanMissing(const DemoWorld *_worlds, std::size_t _count);
}

#endif
