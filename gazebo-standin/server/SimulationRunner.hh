// SPDX-License-Identifier: Apache-2.0
/*
 * One world of the stand-in server, owned and destroyed the way Ignition
 * Gazebo 5 owns and destroys a world's runner.
 */
#ifndef GAZEBO_STANDIN_SERVER_SIMULATIONRUNNER_HH_
#define GAZEBO_STANDIN_SERVER_SIMULATIONRUNNER_HH_

#include <cstdint>
#include <memory>
#include <string>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

#include "server/WorldElement.hh"

namespace ignition
{
  namespace common
  {
    class SystemPaths;
  }  // namespace common
  namespace plugin
  {
    class Loader;
  }  // namespace plugin
}  // namespace ignition

namespace travine
{
  namespace standin
  {
    /// \brief A world: its systems, its event manager and its
    /// entity-component manager. When it is destroyed, the ECM goes first,
    /// then the event manager, then the systems, so a system's destructor
    /// runs after both managers are gone.
    class SimulationRunner
    {
    public:
      /// \brief Create the world entity, named after the world, then load
      /// the world's systems and configure each one. Systems get no SDF
      /// element: their _sdf is null.
      /// \param[in] _world The world's SDF.
      /// \param[in] _loader The server's plugin loader.
      /// \param[in] _paths Where to look for system libraries.
      /// \throws std::runtime_error when a system cannot be loaded.
      SimulationRunner(const WorldElement &_world,
                       ignition::plugin::Loader &_loader,
                       ignition::common::SystemPaths &_paths);

      /// \brief Destroy the world; see the class.
      ~SimulationRunner();

      /// \brief A world is neither copied nor moved.
      SimulationRunner(const SimulationRunner &) = delete;

      /// \brief A world is neither copied nor moved.
      /// \return Never defined.
      SimulationRunner &operator=(const SimulationRunner &) = delete;

      /// \brief Run one step: every PreUpdate, then every Update, on this
      /// thread, then every PostUpdate, each on a worker thread of its own.
      /// \param[in] _iteration The step's number, from 1.
      void Step(uint64_t _iteration);

      /// \brief Stop the world: emit events::Stop on its event manager.
      void Stop();

      /// \brief The world's name.
      /// \return The name.
      const std::string &Name() const;

      /// \brief The world's entity-component manager.
      /// \return The manager.
      ignition::gazebo::EntityComponentManager &ECM();

      /// \brief The world's event manager.
      /// \return The manager.
      ignition::gazebo::EventManager &EventMgr();

    private:
      /// \brief Private record: the world's systems and managers.
      class Implementation;

      /// \brief The world's state.
      std::unique_ptr<Implementation> dataPtr;
    };
  }  // namespace standin
}  // namespace travine

#endif
