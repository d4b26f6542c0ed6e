// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's host: two stand-ins of the simulator's server in one
 * process, each running a world named "default" with the example system
 * example::RegisterWorld, which stores its world's managers in the
 * registry and removes them when the world stops. A module standing for an
 * in-process language binding, loaded with Ignition Plugin's Loader, finds
 * the worlds by name with no link to that system. The host does not link
 * the registry: it asks the binding, which keeps the library loaded after
 * the server has gone.
 *
 * It tells the shutdown step by step and exits non-zero when any answer is
 * not the expected one.
 */
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <ignition/common/Console.hh>
#include <ignition/common/Util.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/plugin/Loader.hh>

#include "WorldLookup.hh"
#include "server/Server.hh"

using travine::demo::WorldLookup;
using travine::standin::Server;

namespace
{
  /// \brief Put the stored world names in words.
  /// \param[in] _names The names.
  /// \return The names quoted, or "(none)".
  std::string Names(const std::vector<std::string> &_names)
  {
    std::string text;
    for (const std::string &name : _names)
    {
      text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text.empty() ? "(none)" : text;
  }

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

  /// \brief The demo, with the binding it asks.
  class Demo
  {
  public:
    /// \brief Load the binding module.
    Demo()
    {
      this->loader.LoadLib(DEMO_BINDING_LIBRARY);
      this->binding = this->loader.Instantiate("travine::demo::Binding");
      this->lookup = this->binding
                         ? this->binding->QueryInterface<WorldLookup>()
                         : nullptr;
      if (this->lookup == nullptr)
      {
        throw std::runtime_error("no travine::demo::Binding in " +
                                 std::string(DEMO_BINDING_LIBRARY));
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
      std::vector<std::unique_ptr<Server>> servers;
      for (int count = 0; count < 2; ++count)
      {
        servers.push_back(std::make_unique<Server>(
            std::vector<travine::standin::WorldElement>{{world, {kSystem}}}));
      }

      Step(
          "2. The binding, with no link to the system, finds the world by "
          "name, and asks for\n   \"lunar\", which nobody stored.");
      const std::vector<std::string> names = this->lookup->WorldNames();
      bool ok =
          Tell("worldNames() -> " + Names(names), names == std::vector{world});
      ok &= Tell("getECM(\"default\") -> world 1's ECM",
                 this->lookup->ECM(world) == &servers[0]->World(0).ECM());
      ok &= Tell(
          "getEventManager(\"default\") -> world 1's EventManager",
          this->lookup->EventMgr(world) == &servers[0]->World(0).EventMgr());
      ok &= Tell("getECM(\"lunar\") -> null",
                 this->lookup->ECM("lunar") == nullptr);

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
          "5. The registry, asked through the binding, which kept the "
          "library loaded.");
      const std::vector<std::string> left = this->lookup->WorldNames();
      ok &= Tell("worldNames() -> " + Names(left), left.empty());
      return ok && this->watchedOk;
    }

  private:
    /// \brief Tell, at a world's stop and at the destruction of its
    /// managers, that the registry no longer holds the world.
    /// \param[in] _server The server of the world.
    /// \param[in] _index The world's place among the servers.
    /// \param[in] _world The world's name.
    void Watch(Server &_server, std::size_t _index, const std::string &_world)
    {
      const std::string label = "world " + std::to_string(_index + 1) + ": ";
      travine::standin::SimulationRunner &runner = _server.World(0);
      // Connected after the system's own handler, so it runs after it.
      this->connections.push_back(
          runner.EventMgr().Connect<ignition::gazebo::events::Stop>(
              [this, label, _world]() {
                this->TellGone(label + "stop event handled", _world);
              }));
      runner.ECM().onDestroyed = [this, label, _world]() {
        this->TellGone(label + "ECM destroyed", _world);
      };
      runner.EventMgr().onDestroyed = [this, label, _world]() {
        this->TellGone(label + "EventManager destroyed", _world);
      };
    }

    /// \brief Tell what the registry answers for a world that must be
    /// gone from it.
    /// \param[in] _when What has just happened.
    /// \param[in] _world The world's name.
    void TellGone(const std::string &_when, const std::string &_world)
    {
      const bool held = this->lookup->HasWorld(_world);
      this->watchedOk &= Tell(_when + ", hasWorld(\"" + _world + "\") -> " +
                                  (held ? "true" : "false"),
                              !held);
    }

    /// \brief The system of every world.
    const travine::standin::PluginElement kSystem{"libregister_world.so",
                                                  "example::RegisterWorld"};

    /// \brief Loads the binding.
    ignition::plugin::Loader loader;

    /// \brief The binding's plugin; it keeps the module loaded.
    ignition::plugin::PluginPtr binding;

    /// \brief The binding's lookups.
    WorldLookup *lookup = nullptr;

    /// \brief The host's connections to the worlds' stop events; they may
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
  ignition::common::Console::SetVerbosity(4);
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", DEMO_SYSTEM_DIR);
  std::cout << "ECMSingleton demo: the registry in Ignition Gazebo 5's "
               "lifecycle, on a stand-in server.\nThe console's log file: "
            << DEMO_LOG_DIR << "/server_console.log" << std::endl;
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
