// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's server: Ignition Gazebo 5's own, running a world from an SDF
 * string.
 */
#include <atomic>
#include <iostream>
#include <memory>
#include <string>

#include <ignition/gazebo/Server.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/gazebo/System.hh>

#include "DemoServer.hh"
#include "FallingBoxHost.hh"

namespace
{
  /// \brief Hands the host the world's managers, which the simulator gives
  /// only to systems.
  class Managers : public ignition::gazebo::System,
                   public ignition::gazebo::ISystemConfigure
  {
  public:
    /// \brief Keep the world's managers.
    /// \param[in] _ecm The world's entity-component manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity & /*_entity*/,
                   const std::shared_ptr<const sdf::Element> & /*_sdf*/,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override
    {
      this->ecm = &_ecm;
      this->eventMgr = &_eventMgr;
    }

    /// \brief The world's entity-component manager.
    ignition::gazebo::EntityComponentManager *ecm = nullptr;

    /// \brief The world's event manager.
    ignition::gazebo::EventManager *eventMgr = nullptr;
  };

  /// \brief A real server with one world.
  class RealServer : public travine::demo::DemoServer
  {
  public:
    /// \brief Load the world and add the system that hands its managers.
    /// \param[in] _world The world's name.
    explicit RealServer(const std::string &_world)
    {
      ignition::gazebo::ServerConfig config;
      config.SetSdfString(
          R"(<?xml version="1.0"?><sdf version="1.6"><world name=")" + _world +
          R"("><plugin filename="ECMProvider")"
          R"( name="travine::plugins::gazebo::ECMProvider"/></world></sdf>)");
      this->server = std::make_unique<ignition::gazebo::Server>(config);
      this->server->AddSystem(this->managers);
    }

    /// \brief Run the world, blocking, unpaused.
    /// \param[in] _steps The steps to run.
    void Run(uint64_t _steps) override
    {
      this->server->Run(true, _steps, false);
    }

    /// \brief The world's entity-component manager.
    /// \return The manager.
    ignition::gazebo::EntityComponentManager &ECM() override
    {
      return *this->managers->ecm;
    }

    /// \brief The world's event manager.
    /// \return The manager.
    ignition::gazebo::EventManager &EventMgr() override
    {
      return *this->managers->eventMgr;
    }

  private:
    /// \brief The system that hands the managers; the world keeps it too.
    std::shared_ptr<Managers> managers = std::make_shared<Managers>();

    /// \brief The server.
    std::unique_ptr<ignition::gazebo::Server> server;
  };
}  // namespace

//////////////////////////////////////////////////
std::unique_ptr<travine::demo::DemoServer> travine::demo::DemoServer::Create(
    const std::string &_world)
{
  return std::make_unique<RealServer>(_world);
}

//////////////////////////////////////////////////
const char *travine::demo::DemoServer::Kind()
{
  return "Ignition Gazebo 5's own server";
}

//////////////////////////////////////////////////
bool travine::demo::DemoServer::FallingBox()
{
  std::cout << "   A 1 m box starts 1.5 m above the ground. The server runs "
               "blocking chunks of\n   100 steps of 1 ms; between them, on "
               "the host's thread, the binding module\n   fetches the world's "
               "managers by name from the registry and reads the box's\n   "
               "height. After the first chunk it creates a model, \"crate\", "
               "which the world's\n   systems see at the next step.\n"
            << std::endl;
  example::FallingBoxHost host(DEMO_BINDING_LIBRARY);
  const std::atomic<bool> never{false};
  return host.Run(DEMO_WORLD_FILE, "falling_box", 10, 100, never, std::cout);
}
