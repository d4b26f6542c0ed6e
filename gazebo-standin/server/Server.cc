// SPDX-License-Identifier: Apache-2.0
#include "server/Server.hh"

#include <set>
#include <string>

#include <ignition/common/Console.hh>
#include <ignition/common/SignalHandler.hh>
#include <ignition/common/WorkerPool.hh>

namespace travine
{
  namespace standin
  {
    namespace
    {
      /// \brief Find a world name given twice, as SDFormat does.
      /// \param[in] _worlds The worlds.
      /// \return The first name seen again, or an empty string.
      std::string RepeatedName(const std::vector<WorldElement> &_worlds)
      {
        std::set<std::string> seen;
        for (const WorldElement &world : _worlds)
        {
          if (!seen.insert(world.name).second)
          {
            return world.name;
          }
        }
        return {};
      }
    }  // namespace

    /// \brief The server's members, declared in the simulator's order. The
    /// server lets go of the loader before it destroys the worlds, so the
    /// last world destroyed destroys the loader.
    class Server::Implementation
    {
    public:
      /// \brief Runs the worlds when there are more than one.
      ignition::common::WorkerPool workerPool{2};

      /// \brief The worlds, in order.
      std::vector<std::unique_ptr<SimulationRunner>> runners;

      /// \brief Stops the worlds at SIGINT and SIGTERM.
      ignition::common::SignalHandler sigHandler;

      /// \brief Loads every world's systems.
      std::shared_ptr<SystemLoader> systemLoader =
          std::make_shared<SystemLoader>();
    };

    //////////////////////////////////////////////////
    Server::Server(const std::vector<WorldElement> &_worlds)
      : dataPtr(std::make_unique<Implementation>())
    {
      this->dataPtr->sigHandler.AddCallback([this](int _signal) {
        igndbg << "Server received signal[" << _signal << "]" << std::endl;
        this->Stop();
      });
      const std::string repeated = RepeatedName(_worlds);
      if (!repeated.empty())
      {
        ignerr << "Error Code 2 Msg: World with name[" << repeated
               << "] already exists. Each world must have a unique name. "
                  "Skipping this world."
               << std::endl;
        return;
      }
      for (const WorldElement &world : _worlds)
      {
        ignmsg << "Loading world [" << world.name << "]" << std::endl;
        this->dataPtr->runners.push_back(std::make_unique<SimulationRunner>(
            world, this->dataPtr->systemLoader));
      }
    }

    //////////////////////////////////////////////////
    Server::~Server()
    {
      this->Stop();
    }

    //////////////////////////////////////////////////
    void Server::Run(uint64_t _iterations)
    {
      auto &runners = this->dataPtr->runners;
      if (runners.size() == 1)
      {
        runners.front()->Run(_iterations);
        return;
      }
      for (const auto &runner : runners)
      {
        SimulationRunner *world = runner.get();
        this->dataPtr->workerPool.AddWork(
            [world, _iterations] { world->Run(_iterations); });
      }
      this->dataPtr->workerPool.WaitForResults();
    }

    //////////////////////////////////////////////////
    void Server::Stop()
    {
      for (const auto &runner : this->dataPtr->runners)
      {
        runner->Stop();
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
