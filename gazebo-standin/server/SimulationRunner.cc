// SPDX-License-Identifier: Apache-2.0
#include "server/SimulationRunner.hh"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <ignition/common/Event.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/World.hh>

using ignition::gazebo::Entity;
using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using ignition::gazebo::UpdateInfo;

namespace travine
{
  namespace standin
  {
    /// \brief The runner's members, declared in the simulator's order: the
    /// systems, the event manager, the ECM, then the share of the loader.
    /// Members are destroyed in reverse order, which is the point of this
    /// record.
    class SimulationRunner::Implementation
    {
    public:
      /// \brief Load and configure a world's systems, in SDF order.
      /// \param[in] _world The world's SDF.
      void LoadSystems(const WorldElement &_world);

      /// \brief Advance the step's information by one unpaused step.
      void UpdateCurrentInfo();

      /// \brief Run one step of every system.
      void Step();

      /// \brief Every system's PostUpdate, each on a thread of its own.
      void PostUpdate() const;

      /// \brief The systems' <plugin> elements, which they may keep.
      std::vector<std::shared_ptr<const sdf::Element>> elements;

      /// \brief The world's systems, in load order.
      std::vector<SystemPluginPtr> systems;

      /// \brief The world's event manager.
      EventManager eventMgr;

      /// \brief The world's entity-component manager.
      EntityComponentManager ecm;

      /// \brief The server's loader, shared by every world.
      std::shared_ptr<SystemLoader> systemLoader;

      /// \brief The world's name.
      std::string name;

      /// \brief The world entity, which carries the world's name.
      Entity worldEntity = 0;

      /// \brief The connection of the world's own stop handler.
      ignition::common::ConnectionPtr stopConn;

      /// \brief Whether the world runs; its stop handler clears it.
      std::atomic<bool> running{false};

      /// \brief The current step, as systems receive it.
      UpdateInfo currentInfo;

      /// \brief Wall-clock time run before the current run.
      std::chrono::steady_clock::duration ranBefore{0};

      /// \brief When the current run started.
      std::chrono::steady_clock::time_point runStart;
    };

    //////////////////////////////////////////////////
    void SimulationRunner::Implementation::LoadSystems(
        const WorldElement &_world)
    {
      for (const PluginElement &plugin : _world.plugins)
      {
        std::map<std::string, std::string> values = plugin.content;
        values["filename"] = plugin.filename;
        values["name"] = plugin.name;
        auto element = std::make_shared<const sdf::Element>("plugin", values);
        SystemPluginPtr system = this->systemLoader->LoadPlugin(*element);
        if (!system)
        {
          continue;
        }
        this->elements.push_back(element);
        this->systems.push_back(system);
        auto *configure =
            system->QueryInterface<ignition::gazebo::ISystemConfigure>();
        if (configure != nullptr)
        {
          configure->Configure(this->worldEntity, element, this->ecm,
                               this->eventMgr);
        }
      }
    }

    //////////////////////////////////////////////////
    void SimulationRunner::Implementation::UpdateCurrentInfo()
    {
      // The simulator's default step: 1 ms, added before the step runs.
      this->currentInfo.dt = std::chrono::milliseconds(1);
      this->currentInfo.simTime += this->currentInfo.dt;
      ++this->currentInfo.iterations;
      this->currentInfo.realTime =
          this->ranBefore + (std::chrono::steady_clock::now() - this->runStart);
    }

    //////////////////////////////////////////////////
    void SimulationRunner::Implementation::Step()
    {
      for (const SystemPluginPtr &system : this->systems)
      {
        auto *preUpdate =
            system->QueryInterface<ignition::gazebo::ISystemPreUpdate>();
        if (preUpdate != nullptr)
        {
          preUpdate->PreUpdate(this->currentInfo, this->ecm);
        }
      }
      for (const SystemPluginPtr &system : this->systems)
      {
        auto *update =
            system->QueryInterface<ignition::gazebo::ISystemUpdate>();
        if (update != nullptr)
        {
          update->Update(this->currentInfo, this->ecm);
        }
      }
      this->PostUpdate();
    }

    //////////////////////////////////////////////////
    void SimulationRunner::Implementation::PostUpdate() const
    {
      std::vector<std::thread> workers;
      for (const SystemPluginPtr &system : this->systems)
      {
        auto *postUpdate =
            system->QueryInterface<ignition::gazebo::ISystemPostUpdate>();
        if (postUpdate != nullptr)
        {
          workers.emplace_back([this, postUpdate] {
            postUpdate->PostUpdate(this->currentInfo, this->ecm);
          });
        }
      }
      for (std::thread &worker : workers)
      {
        worker.join();
      }
    }

    //////////////////////////////////////////////////
    SimulationRunner::SimulationRunner(const WorldElement &_world,
                                       std::shared_ptr<SystemLoader> _loader)
      : dataPtr(std::make_unique<Implementation>())
    {
      Implementation &world = *this->dataPtr;
      world.systemLoader = std::move(_loader);
      world.name = _world.name;
      // The world's own handler comes first, before any system's.
      world.stopConn = world.eventMgr.Connect<ignition::gazebo::events::Stop>(
          [&world] { world.running = false; });
      world.worldEntity = world.ecm.CreateEntity();
      world.ecm.CreateComponent(world.worldEntity,
                                ignition::gazebo::components::World());
      world.ecm.CreateComponent(
          world.worldEntity, ignition::gazebo::components::Name(_world.name));
      world.LoadSystems(_world);
    }

    //////////////////////////////////////////////////
    // PostUpdate's workers end within each step, so there are no threads
    // left to stop: the members go, in reverse order of declaration.
    SimulationRunner::~SimulationRunner() = default;

    //////////////////////////////////////////////////
    void SimulationRunner::Run(uint64_t _iterations)
    {
      Implementation &world = *this->dataPtr;
      world.currentInfo.paused = false;
      world.runStart = std::chrono::steady_clock::now();
      world.running = true;
      for (uint64_t done = 0;
           world.running && (_iterations == 0 || done < _iterations); ++done)
      {
        world.UpdateCurrentInfo();
        world.Step();
      }
      world.ranBefore = world.currentInfo.realTime;
      world.running = false;
    }

    //////////////////////////////////////////////////
    void SimulationRunner::Stop()
    {
      this->dataPtr->eventMgr.Emit<ignition::gazebo::events::Stop>();
    }

    //////////////////////////////////////////////////
    const std::string &SimulationRunner::Name() const
    {
      return this->dataPtr->name;
    }

    //////////////////////////////////////////////////
    EntityComponentManager &SimulationRunner::ECM()
    {
      return this->dataPtr->ecm;
    }

    //////////////////////////////////////////////////
    EventManager &SimulationRunner::EventMgr()
    {
      return this->dataPtr->eventMgr;
    }
  }  // namespace standin
}  // namespace travine
