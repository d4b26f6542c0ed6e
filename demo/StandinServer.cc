// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's server where the simulator was not found: the repository's
 * stand-in, which shuts down in Ignition Gazebo 5's order.
 */
#include <iostream>
#include <memory>
#include <string>

#include "DemoServer.hh"
#include "server/Server.hh"

namespace
{
  /// \brief A stand-in server with one world.
  class StandinServer : public travine::demo::DemoServer
  {
  public:
    /// \brief Load the world.
    /// \param[in] _world The world's name.
    explicit StandinServer(const std::string &_world)
      : server({{_world,
                 {{"ECMProvider", "travine::plugins::gazebo::ECMProvider"}}}})
    {
    }

    /// \brief Run the world.
    /// \param[in] _steps The steps to run.
    void Run(uint64_t _steps) override
    {
      this->server.Run(_steps);
    }

    /// \brief The world's entity-component manager.
    /// \return The manager.
    ignition::gazebo::EntityComponentManager &ECM() override
    {
      return this->server.World(0).ECM();
    }

    /// \brief The world's event manager.
    /// \return The manager.
    ignition::gazebo::EventManager &EventMgr() override
    {
      return this->server.World(0).EventMgr();
    }

  private:
    /// \brief The server.
    travine::standin::Server server;
  };
}  // namespace

//////////////////////////////////////////////////
std::unique_ptr<travine::demo::DemoServer> travine::demo::DemoServer::Create(
    const std::string &_world)
{
  return std::make_unique<StandinServer>(_world);
}

//////////////////////////////////////////////////
bool travine::demo::DemoServer::FallingBox()
{
  std::cout << "   Not run: nothing is simulated in the stand-in. It has no "
               "physics, no models\n   and no time; it only creates worlds, "
               "calls their systems and destroys them\n   in Ignition Gazebo "
               "5's order. Build the demo with the simulator to see the\n   "
               "box fall."
            << std::endl;
  return true;
}
