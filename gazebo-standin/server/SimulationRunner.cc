// SPDX-License-Identifier: Apache-2.0
#include "server/SimulationRunner.hh"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <ignition/common/SystemPaths.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/World.hh>
#include <ignition/plugin/Loader.hh>

using ignition::gazebo::Entity;
using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using ignition::gazebo::UpdateInfo;

namespace travine
{
  namespace standin
  {
    namespace
    {
      /// \brief A loaded system and the step interfaces it implements.
      struct LoadedSystem
      {
        /// \brief The instance; it keeps its library loaded.
        ignition::plugin::PluginPtr plugin;

        /// \brief Its PreUpdate, or null.
        ignition::gazebo::ISystemPreUpdate *preUpdate = nullptr;

        /// \brief Its Update, or null.
        ignition::gazebo::ISystemUpdate *update = nullptr;

        /// \brief Its PostUpdate, or null.
        ignition::gazebo::ISystemPostUpdate *postUpdate = nullptr;
      };

      /// \brief Load one system as the simulator does: find the library
      /// along the plugin path, load it, instantiate the plugin by name and
      /// query its interfaces.
      /// \param[in] _element The system's <plugin> element.
      /// \param[in] _loader The server's loader.
      /// \param[in] _paths Where to look for the library.
      /// \return The system.
      /// \throws std::runtime_error when it cannot be found or is no system.
      LoadedSystem Load(const PluginElement &_element,
                        ignition::plugin::Loader &_loader,
                        ignition::common::SystemPaths &_paths)
      {
        const std::string path = _paths.FindSharedLibrary(_element.filename);
        if (path.empty())
        {
          throw std::runtime_error("no library [" + _element.filename +
                                   "] along IGN_GAZEBO_SYSTEM_PLUGIN_PATH");
        }
        _loader.LoadLib(path);
        LoadedSystem system;
        system.plugin = _loader.Instantiate(_element.name);
        if (!system.plugin ||
            !system.plugin->HasInterface<ignition::gazebo::System>())
        {
          throw std::runtime_error("[" + path + "] has no system named [" +
                                   _element.name + "]");
        }
        system.preUpdate =
            system.plugin->QueryInterface<ignition::gazebo::ISystemPreUpdate>();
        system.update =
            system.plugin->QueryInterface<ignition::gazebo::ISystemUpdate>();
        system.postUpdate =
            system.plugin
                ->QueryInterface<ignition::gazebo::ISystemPostUpdate>();
        return system;
      }
    }  // namespace

    /// \brief The runner's members, declared in the simulator's order: the
    /// systems, then the event manager, then the ECM. Members are destroyed
    /// in reverse order, which is the point of this record.
    class SimulationRunner::Implementation
    {
    public:
      /// \brief The world's systems, in load order.
      std::vector<LoadedSystem> systems;

      /// \brief The world's event manager.
      EventManager eventMgr;

      /// \brief The world's entity-component manager.
      EntityComponentManager ecm;

      /// \brief The world's name.
      std::string name;

      /// \brief The world entity, which carries the world's name.
      Entity worldEntity = 0;
    };

    //////////////////////////////////////////////////
    SimulationRunner::SimulationRunner(const WorldElement &_world,
                                       ignition::plugin::Loader &_loader,
                                       ignition::common::SystemPaths &_paths)
      : dataPtr(std::make_unique<Implementation>())
    {
      Implementation &world = *this->dataPtr;
      world.name = _world.name;
      world.worldEntity = world.ecm.CreateEntity();
      world.ecm.CreateComponent(world.worldEntity,
                                ignition::gazebo::components::World());
      world.ecm.CreateComponent(
          world.worldEntity, ignition::gazebo::components::Name(_world.name));
      for (const PluginElement &element : _world.plugins)
      {
        world.systems.push_back(Load(element, _loader, _paths));
        auto *configure =
            world.systems.back()
                .plugin->QueryInterface<ignition::gazebo::ISystemConfigure>();
        if (configure != nullptr)
        {
          configure->Configure(world.worldEntity, nullptr, world.ecm,
                               world.eventMgr);
        }
      }
    }

    //////////////////////////////////////////////////
    // PostUpdate's workers end within each step, so there are no threads
    // left to stop: the members go, in reverse order of declaration.
    SimulationRunner::~SimulationRunner() = default;

    //////////////////////////////////////////////////
    void SimulationRunner::Step(uint64_t _iteration)
    {
      Implementation &world = *this->dataPtr;
      UpdateInfo info;
      info.dt = std::chrono::milliseconds(1);
      info.simTime = info.dt * static_cast<int64_t>(_iteration - 1);
      info.iterations = _iteration;

      for (const LoadedSystem &system : world.systems)
      {
        if (system.preUpdate != nullptr)
        {
          system.preUpdate->PreUpdate(info, world.ecm);
        }
      }
      for (const LoadedSystem &system : world.systems)
      {
        if (system.update != nullptr)
        {
          system.update->Update(info, world.ecm);
        }
      }
      const EntityComponentManager &ecm = world.ecm;
      std::vector<std::thread> workers;
      for (const LoadedSystem &system : world.systems)
      {
        if (system.postUpdate != nullptr)
        {
          workers.emplace_back([&info, &ecm, &system] {
            system.postUpdate->PostUpdate(info, ecm);
          });
        }
      }
      for (std::thread &worker : workers)
      {
        worker.join();
      }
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
