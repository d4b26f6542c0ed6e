// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's host: two servers in one process, each running a world named
 * "default" with the example system example::RegisterWorld, which stores
 * its world's managers in the registry and removes them when the world
 * stops. The consumer example's plugin, loaded with Ignition Plugin's
 * Loader as a module standing for an in-process language binding, finds
 * the world by name with no link to that system. The host does not link
 * the registry: it asks the consumer, which keeps the library loaded after
 * the servers have gone.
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
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Component.hh>
#include <ignition/gazebo/components/Factory.hh>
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

  /// \brief A component of the host's own on the world entity: the ECM
  /// destroys its data, the last copy of the pointer, with itself.
  using EcmWatch =
      ignition::gazebo::components::Component<std::shared_ptr<OnDestruction>,
                                              class EcmWatchTag>;
  IGN_GAZEBO_REGISTER_COMPONENT("travine_demo.components.EcmWatch", EcmWatch)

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
      Step(
          "1. Two servers each load a world named \"default\" with "
          "example::RegisterWorld,\n   found along "
          "IGN_GAZEBO_SYSTEM_PLUGIN_PATH. The second world's store is "
          "refused: the first\n   registration of a name stays.");
      const std::string world = "default";
      std::vector<std::unique_ptr<DemoServer>> servers;
      for (int count = 0; count < 2; ++count)
      {
        servers.push_back(DemoServer::Create(world));
      }

      Step(
          "2. The consumer, with no link to the system, finds the world by "
          "name, and asks for\n   \"lunar\", which nobody stored.");
      bool ok = Tell("getECM(\"default\") -> world 1's ECM",
                     this->finder->FindECM(world) == &servers[0]->ECM());
      ok &= Tell(
          "getEventManager(\"default\") -> world 1's EventManager",
          this->finder->FindEventManager(world) == &servers[0]->EventMgr());
      ok &= Tell("getECM(\"lunar\") -> null",
                 this->finder->FindECM("lunar") == nullptr);

      Step("3. Each server runs 3 steps.");
      for (const auto &server : servers)
      {
        server->Run(3);
      }

      Step(
          "4. The servers are destroyed in turn, each in Ignition Gazebo "
          "5's order. Each emits the\n   stop event on its world: world "
          "1's system cleans \"default\"; world 2's, whose store\n   was "
          "refused, cleans nothing. Then it destroys the world's ECM, "
          "EventManager and systems.");
      for (std::size_t index = 0; index < servers.size(); ++index)
      {
        this->Watch(*servers[index], index, world);
      }
      for (auto &server : servers)
      {
        server.reset();
      }

      Step(
          "5. The registry, asked through the consumer, which kept the "
          "library loaded.");
      ok &= Tell("getECM(\"default\") -> null",
                 this->finder->FindECM(world) == nullptr);
      return ok && this->watchedOk;
    }

  private:
    /// \brief Tell, at a world's stop and at the destruction of its
    /// managers, that the registry no longer holds the world.
    /// \param[in] _server The server of the world.
    /// \param[in] _index The world's place among the servers.
    /// \param[in] _world The world's name.
    void Watch(DemoServer &_server, std::size_t _index,
               const std::string &_world)
    {
      const std::string label = "world " + std::to_string(_index + 1) + ": ";
      auto tell = [this, label, _world](const std::string &_when) {
        return [this, label, _world, _when] {
          this->TellGone(label + _when, _world);
        };
      };
      // Connected after the system's own handler, so it runs after it. Its
      // callback holds a watch that the event destroys with itself, in the
      // EventManager's destructor.
      this->connections.push_back(
          _server.EventMgr().Connect<ignition::gazebo::events::Stop>(
              [stopped = tell("stop event handled"),
               watch = std::make_shared<OnDestruction>(
                   tell("EventManager destroyed"))] { stopped(); }));
      ignition::gazebo::EntityComponentManager &ecm = _server.ECM();
      ecm.CreateComponent(
          ignition::gazebo::worldEntity(ecm),
          EcmWatch(std::make_shared<OnDestruction>(tell("ECM destroyed"))));
    }

    /// \brief Tell what the registry answers for a world that must be
    /// gone from it.
    /// \param[in] _when What has just happened.
    /// \param[in] _world The world's name.
    void TellGone(const std::string &_when, const std::string &_world)
    {
      const bool held = this->finder->FindECM(_world) != nullptr;
      this->watchedOk &= Tell(_when + ", hasWorld(\"" + _world + "\") -> " +
                                  (held ? "true" : "false"),
                              !held);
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
  // Errors, warnings and the servers' messages; not their debug lines.
  ignition::common::Console::SetVerbosity(3);
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", DEMO_SYSTEM_DIR);
  // The servers' transport stays on this machine, in a partition of the
  // demo's own.
  ignition::common::setenv("IGN_IP", "127.0.0.1");
  ignition::common::setenv("IGN_PARTITION",
                           "ecmsingleton-demo-" + std::to_string(getpid()));
  std::cout << "ECMSingleton demo: the registry in Ignition Gazebo 5's "
               "lifecycle, on "
            << DemoServer::Kind()
            << ".\nThe console's log file: " << DEMO_LOG_DIR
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
