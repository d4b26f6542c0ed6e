// SPDX-License-Identifier: Apache-2.0
/*
 * A server that runs one world with the ECMProvider system: Ignition
 * Gazebo 5's own where the demo was built with the simulator
 * (RealServer.cc), the repository's stand-in otherwise (StandinServer.cc).
 */
#ifndef DEMO_DEMOSERVER_HH_
#define DEMO_DEMOSERVER_HH_

#include <cstdint>
#include <memory>
#include <string>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

namespace travine
{
  namespace demo
  {
    /// \brief A server running one world with
    /// travine::plugins::gazebo::ECMProvider, found along
    /// IGN_GAZEBO_SYSTEM_PLUGIN_PATH, as its world system.
    class DemoServer
    {
    public:
      /// \brief Create a server and load its world.
      /// \param[in] _world The world's name.
      /// \return The server, not yet running.
      static std::unique_ptr<DemoServer> Create(const std::string &_world);

      /// \brief Run the host example's falling box, where a simulator
      /// runs it: the example's own program, which prints what its binding
      /// reads.
      /// \return False when the host example found something wrong.
      static bool FallingBox();

      /// \brief Stop and destroy the world, as the server does.
      virtual ~DemoServer() = default;

      /// \brief Run the world.
      /// \param[in] _steps The steps to run, blocking.
      virtual void Run(uint64_t _steps) = 0;

      /// \brief The world's entity-component manager.
      /// \return The manager.
      virtual ignition::gazebo::EntityComponentManager &ECM() = 0;

      /// \brief The world's event manager.
      /// \return The manager.
      virtual ignition::gazebo::EventManager &EventMgr() = 0;
    };
  }  // namespace demo
}  // namespace travine

#endif
