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

#include "server/SystemLoader.hh"
#include "server/WorldElement.hh"

namespace travine
{
  namespace standin
  {
    /// \brief A world: its systems, its event manager and its
    /// entity-component manager, and its share of the server's system
    /// loader. When it is destroyed, it lets go of the loader first (the
    /// last world to do so destroys it, and with it the systems of the
    /// worlds destroyed before), then the ECM goes, then the event manager,
    /// then the world's own hold on its systems.
    class SimulationRunner
    {
    public:
      /// \brief Connect the world's own stop handler to events::Stop,
      /// create the world entity, named after the world, then load the
      /// world's systems and configure each one with its <plugin> element.
      /// A system that fails to load is left out after an error line. The
      /// stand-in loads no default systems when none loaded.
      /// \param[in] _world The world's SDF.
      /// \param[in] _loader The server's system loader.
      SimulationRunner(const WorldElement &_world,
                       std::shared_ptr<SystemLoader> _loader);

      /// \brief Destroy the world; see the class.
      ~SimulationRunner();

      /// \brief A world is neither copied nor moved.
      SimulationRunner(const SimulationRunner &) = delete;

      /// \brief A world is neither copied nor moved.
      /// \return Never defined.
      SimulationRunner &operator=(const SimulationRunner &) = delete;

      /// \brief Run steps unpaused on this thread until the world is
      /// stopped or has run the steps asked. A stop received before the
      /// call does not end it: like the simulator's, the loop starts
      /// running again. Each step calls every PreUpdate, then every Update,
      /// on this thread, then every PostUpdate, each on a worker thread of
      /// its own.
      /// \param[in] _iterations How many steps; 0 runs until a stop.
      void Run(uint64_t _iterations);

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
