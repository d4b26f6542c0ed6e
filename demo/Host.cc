// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's host. Where it was built with the simulator, it first runs
 * the host example's falling box (examples/host/): a binding module reads
 * the box's height through the registry between blocking chunks. Then two
 * servers in one process each run a world named "default" with the
 * ECMProvider system, which stores its world's managers in the registry
 * for as long as the world's ECM lives. The consumer example's plugin,
 * loaded with Ignition Plugin's Loader as a module standing for an
 * in-process language binding, finds the world by name with no link to
 * the provider. The host does not link the registry: it asks the
 * consumer, which keeps the library loaded after the servers have gone.
 *
 * The servers are Ignition Gazebo 5's own where the demo was built with
 * the simulator, the repository's stand-in otherwise. The host tells the
 * shutdown step by step and exits non-zero when any answer is not the
 * expected one.
 */
#include <unistd.h>

#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <ignition/common/Console.hh>
#include <ignition/common/Util.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/plugin/Loader.hh>

#include "DemoServer.hh"
#include "WorldFinder.hh"

using travine::demo::DemoServer;

namespace
{
  /// \brief Print a step's title.
  /// \param[in] _title The title.
  void Step(const std::string &_title)
  {
    std::cout << std::endl << _title << std::endl;
  }

  /// \brief Print an answer, marked when it is not the expected one.
  /// \param[in] _what The answer in words.
  /// \param[in] _expected Whether it is the expected one.
  /// \return _expected.
  bool Tell(const std::string &_what, bool _expected)
  {
    std::cout << "  " << _what << (_expected ? "" : "  <-- NOT AS EXPECTED")
              << std::endl;
    return _expected;
  }

  /// \brief Runs a callback when it is destroyed: held by what the
  /// simulator destroys, it tells when that goes. The tests have one like
  /// it; the demo keeps its own so that it reads on its own.
  class OnDestruction
  {
  public:
    /// \brief Keep the callback.
    /// \param[in] _callback What to run.
    explicit OnDestruction(std::function<void()> _callback)
      : callback(std::move(_callback))
    {
    }

    /// \brief Run the callback.
    ~OnDestruction()
    {
      this->callback();
    }

    /// \brief Runs once: neither copied nor assigned.
    OnDestruction(const OnDestruction &) = delete;

    /// \brief Runs once: neither copied nor assigned.
    /// \return Never defined.
    OnDestruction &operator=(const OnDestruction &) = delete;

  private:
    /// \brief What to run.
    std::function<void()> callback;
  };

  /// \brief The demo, with the consumer it asks.
  class Demo
  {
  public:
    /// \brief Load the consumer's module.
    Demo()
    {
      this->loader.LoadLib(DEMO_CONSUMER_LIBRARY);
      this->consumer = this->loader.Instantiate("example::WorldFinderPlugin");
      this->finder =
          this->consumer
              ? this->consumer->QueryInterface<example::WorldFinder>()
              : nullptr;
      if (this->finder == nullptr)
      {
        throw std::runtime_error("no example::WorldFinderPlugin in " +
                                 std::string(DEMO_CONSUMER_LIBRARY));
      }
    }

    /// \brief Run the demo.
    /// \return Whether every answer was the expected one.
    bool Run()
    {
      Step("1. The host example's falling box (examples/host/).");
      bool ok = DemoServer::FallingBox();

      Step(
          "2. Two servers each load a world named \"default\" with "
          "ECMProvider, found along\n   IGN_GAZEBO_SYSTEM_PLUGIN_PATH. The "
          "second world's store is refused: the first\n   registration of "
          "a name stays.");
      const std::string world = "default";
      std::vector<std::unique_ptr<DemoServer>> servers;
      for (int count = 0; count < 2; ++count)
      {
        servers.push_back(DemoServer::Create(world));
      }

      Step(
          "3. The consumer, with no link to the provider, finds the world by "
          "name, and asks for\n   \"lunar\", which nobody stored.");
      ok &= Tell("getECM(\"default\") -> world 1's ECM",
                 this->finder->FindECM(world) == &servers[0]->ECM());
      ok &= Tell(
          "getEventManager(\"default\") -> world 1's EventManager",
          this->finder->FindEventManager(world) == &servers[0]->EventMgr());
      ok &= Tell("getECM(\"lunar\") -> null",
                 this->finder->FindECM("lunar") == nullptr);

      Step("4. Each server runs 3 steps.");
      for (const auto &server : servers)
      {
        server->Run(3);
      }

      Step(
          "5. The servers are destroyed in turn, each in Ignition Gazebo "
          "5's order. Each emits the\n   stop event on its world, which "
          "may come inside a signal handler: the provider\n   does nothing "
          "then, and \"default\" still names world 1's ECM. Then the "
          "server destroys\n   the world's ECM, whose destructor removes "
          "the entry world 1 stored (world 2's\n   store was refused), then "
          "its EventManager and its systems.");
      for (std::size_t index = 0; index < servers.size(); ++index)
      {
        this->Watch(*servers[index], index, world);
      }
      for (auto &server : servers)
      {
        server.reset();
      }

      Step(
          "6. The registry, asked through the consumer, which kept the "
          "library loaded.");
      ok &= Tell("getECM(\"default\") -> null",
                 this->finder->FindECM(world) == nullptr);
      return ok && this->watchedOk;
    }

  private:
    /// \brief Tell, at a world's stop and at the destruction of its event
    /// manager, which ECM the registry holds under the world's name: at
    /// the stop, the world's own if its store was the one taken; once the
    /// ECM is gone, none.
    /// \param[in] _server The server of the world.
    /// \param[in] _index The world's place among the servers; the first
    /// one's store was taken.
    /// \param[in] _world The world's name.
    void Watch(DemoServer &_server, std::size_t _index,
               const std::string &_world)
    {
      const std::string label = "world " + std::to_string(_index + 1) + ": ";
      ignition::gazebo::EntityComponentManager *ecm = &_server.ECM();
      ignition::gazebo::EntityComponentManager *atStop =
          _index == 0 ? ecm : nullptr;
      auto tell = [this, label, _world](
                      const std::string &_when,
                      ignition::gazebo::EntityComponentManager *_expected) {
        return [this, label, _world, _when, _expected] {
          this->TellHeld(label + _when, _world, _expected);
        };
      };
      // The callback holds a watch that the event destroys with itself, in
      // the EventManager's destructor, after the ECM's.
      this->connections.push_back(
          _server.EventMgr().Connect<ignition::gazebo::events::Stop>(
              [stopped = tell("stop event", atStop),
               watch = std::make_shared<OnDestruction>(
                   tell("EventManager destroyed", nullptr))] { stopped(); }));
    }

    /// \brief Tell what the registry answers for a world.
    /// \param[in] _when What has just happened.
    /// \param[in] _world The world's name.
    /// \param[in] _expected The ECM it must hold, or null for none.
    void TellHeld(const std::string &_when, const std::string &_world,
                  ignition::gazebo::EntityComponentManager *_expected)
    {
      ignition::gazebo::EntityComponentManager *held =
          this->finder->FindECM(_world);
      const std::string answer =
          held == nullptr ? "null"
                          : (_expected ? "this world's ECM" : "an ECM");
      this->watchedOk &=
          Tell(_when + ", getECM(\"" + _world + "\") -> " + answer,
               held == _expected);
    }

    /// \brief Loads the consumer.
    ignition::plugin::Loader loader;

    /// \brief The consumer's plugin; it keeps the module loaded.
    ignition::plugin::PluginPtr consumer;

    /// \brief The consumer's lookups.
    example::WorldFinder *finder = nullptr;

    /// \brief The host's connections to the worlds' stop events; they
    /// outlive the events.
    std::vector<ignition::common::ConnectionPtr> connections;

    /// \brief Whether every answer told during the shutdown was expected.
    bool watchedOk = true;
  };
}  // namespace

//////////////////////////////////////////////////
int main()
{
  // The console's log file, set before its first line as the simulator's
  // command sets it; without it, the console writes under $HOME.
  ignLogInit(DEMO_LOG_DIR, "server_console.log");
  // The simulator's errors only, so that the demo's steps read as one
  // story; every line still goes to the log file.
  ignition::common::Console::SetVerbosity(1);
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", DEMO_SYSTEM_DIR);
  // The servers' transport stays on this machine, in a partition of the
  // demo's own.
  ignition::common::setenv("IGN_IP", "127.0.0.1");
  ignition::common::setenv("IGN_PARTITION",
                           "ecmsingleton-demo-" + std::to_string(getpid()));
  std::cout << "ECMSingleton demo: the registry in Ignition Gazebo 5's "
               "lifecycle, on "
            << DEMO_SERVER << ".\nThe console's log file: " << DEMO_LOG_DIR
            << "/server_console.log" << std::endl;
  try
  {
    Demo demo;
    const bool ok = demo.Run();
    std::cout << std::endl
              << (ok ? "Every answer was the expected one."
                     : "Some answers were not the expected ones.")
              << std::endl;
    return ok ? 0 : 1;
  }
  catch (const std::exception &_e)
  {
    std::cerr << "demo: " << _e.what() << std::endl;
    return 1;
  }
}
