// SPDX-License-Identifier: Apache-2.0
#include "server/Server.hh"

#include <stdexcept>

#include <ignition/common/Console.hh>
#include <ignition/common/SystemPaths.hh>
#include <ignition/plugin/Loader.hh>

namespace travine
{
  namespace standin
  {
    /// \brief The server's members. The loader is declared before the
    /// worlds, so it outlives their systems.
    class Server::Implementation
    {
    public:
      /// \brief Where systems are looked for.
      ignition::common::SystemPaths paths;

      /// \brief Loads every system.
      ignition::plugin::Loader loader;

      /// \brief The worlds, in order.
      std::vector<std::unique_ptr<SimulationRunner>> runners;

      /// \brief Steps run so far.
      uint64_t iterations = 0;
    };

    //////////////////////////////////////////////////
    Server::Server(const std::vector<WorldElement> &_worlds,
                   const std::string &_logDir)
      : dataPtr(std::make_unique<Implementation>())
    {
      // A relative folder would land under $HOME.
      if (_logDir.empty() || _logDir.front() != '/')
      {
        throw std::invalid_argument("the log folder [" + _logDir +
                                    "] is not absolute");
      }
      ignLogInit(_logDir, "server_console.log");
      this->dataPtr->paths.SetPluginPathEnv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH");
      for (const WorldElement &world : _worlds)
      {
        ignmsg << "Loading world [" << world.name << "]" << std::endl;
        this->dataPtr->runners.push_back(std::make_unique<SimulationRunner>(
            world, this->dataPtr->loader, this->dataPtr->paths));
      }
    }

    //////////////////////////////////////////////////
    // Every step runs on the caller's thread, so there is no run thread to
    // join between stopping the worlds and destroying them.
    Server::~Server()
    {
      for (const auto &runner : this->dataPtr->runners)
      {
        ignmsg << "Stopping world [" << runner->Name() << "]" << std::endl;
        runner->Stop();
      }
      for (auto &runner : this->dataPtr->runners)
      {
        const std::string name = runner->Name();
        runner.reset();
        ignmsg << "Destroyed world [" << name
               << "]: its ECM, its EventManager, then its systems" << std::endl;
      }
    }

    //////////////////////////////////////////////////
    void Server::Run(uint64_t _iterations)
    {
      for (uint64_t step = 0; step < _iterations; ++step)
      {
        const uint64_t iteration = ++this->dataPtr->iterations;
        for (const auto &runner : this->dataPtr->runners)
        {
          runner->Step(iteration);
        }
      }
    }

    //////////////////////////////////////////////////
    std::size_t Server::WorldCount() const
    {
      return this->dataPtr->runners.size();
    }

    //////////////////////////////////////////////////
    SimulationRunner &Server::World(std::size_t _index)
    {
      return *this->dataPtr->runners.at(_index);
    }
  }  // namespace standin
}  // namespace travine
