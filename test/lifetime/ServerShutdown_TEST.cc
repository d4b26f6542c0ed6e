// SPDX-License-Identifier: Apache-2.0
/*
 * The ECMProvider system, built against the stand-in, in stand-in servers
 * shut down in Ignition Gazebo 5's order: a server emits the stop event
 * on every world, then destroys each world's ECM, its event manager and
 * its systems, in that order. No world may still be in the registry once
 * its ECM is destroyed, the registry must be empty once the servers are
 * gone, and the normal path writes no error line beyond a refused store.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ignition/common/Console.hh>
#include <ignition/common/Util.hh>

#include "server/Server.hh"
#include "support/ConsoleCapture.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::standin::PluginElement;
using travine::standin::Server;
using travine::standin::WorldElement;

namespace
{
  /// \brief The ECMProvider system, as a world's SDF names it.
  const PluginElement kSystem{"ECMProvider",
                              "travine::plugins::gazebo::ECMProvider"};

  /// \brief A world's two managers.
  using Managers = std::pair<ignition::gazebo::EntityComponentManager *,
                             ignition::gazebo::EventManager *>;

  /// \brief Servers to run in one process, then shut down in order.
  struct ShutdownCase
  {
    /// \brief The case's name.
    const char *name;

    /// \brief Each server's worlds' names, each world with the provider
    /// system.
    std::vector<std::vector<std::string>> servers;

    /// \brief The error lines expected from loading to shutdown.
    std::vector<std::string> errors;
  };

  /// \brief Print a case by its name.
  /// \param[in] _case The case.
  /// \param[in] _out The stream.
  void PrintTo(const ShutdownCase &_case, std::ostream *_out)
  {
    *_out << _case.name;
  }

  /// \brief Runs and destroys a server, recording what the registry holds
  /// of each world when the world's ECM is destroyed.
  class ServerShutdown : public ::testing::TestWithParam<ShutdownCase>
  {
  protected:
    /// \brief Set the console's log file before its first line, as the
    /// simulator's command does, and let the servers find the provider.
    static void SetUpTestSuite()
    {
      ignLogInit(SERVER_LOG_DIR, "server_console.log");
      ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH",
                               PROVIDER_DIR);
    }

    /// \brief A server's worlds, each with the provider.
    /// \param[in] _names The worlds' names.
    /// \return The worlds.
    static std::vector<WorldElement> Worlds(
        const std::vector<std::string> &_names)
    {
      std::vector<WorldElement> worlds;
      for (const std::string &name : _names)
      {
        worlds.push_back({name, {kSystem}});
      }
      return worlds;
    }

    /// \brief The registry, which this program keeps loaded.
    ECMSingleton &registry = ECMSingleton::Instance();
  };
}  // namespace

//////////////////////////////////////////////////
TEST_P(ServerShutdown, EachWorldLeavesTheRegistryBeforeItsECMIsDestroyed)
{
  const ShutdownCase &shutdown = GetParam();
  // What the registry hands out for each name, and what it should: the
  // managers of the first world of that name.
  std::map<std::string, Managers> fetched;
  std::map<std::string, Managers> firstWorlds;
  std::vector<std::string> heldAtDestruction;

  const travine::test::ConsoleLines lines = travine::test::CaptureConsole([&] {
    std::vector<std::unique_ptr<Server>> servers;
    for (const std::vector<std::string> &names : shutdown.servers)
    {
      servers.push_back(std::make_unique<Server>(Worlds(names)));
      Server &server = *servers.back();
      ASSERT_EQ(server.WorldCount(), names.size());
      for (std::size_t index = 0; index < names.size(); ++index)
      {
        const std::string &name = names[index];
        firstWorlds.emplace(name, Managers{&server.World(index).ECM(),
                                           &server.World(index).EventMgr()});
        server.World(index).ECM().onDestroyed = [this, &heldAtDestruction,
                                                 name] {
          if (this->registry.hasWorld(name))
          {
            heldAtDestruction.push_back(name);
          }
        };
      }
    }
    for (const auto &world : firstWorlds)
    {
      fetched[world.first] = {this->registry.getECM(world.first),
                              this->registry.getEventManager(world.first)};
    }
    for (auto &server : servers)
    {
      server->Run(2);
    }
    for (auto &server : servers)
    {
      server.reset();
    }
  });

  EXPECT_EQ(fetched, firstWorlds);
  EXPECT_THAT(heldAtDestruction, ::testing::IsEmpty())
      << "the registry still held these worlds as their ECM was destroyed";
  EXPECT_THAT(this->registry.worldNames(), ::testing::IsEmpty());
  EXPECT_EQ(lines.err, shutdown.errors);
  // Besides errors and debug lines, only the server's own messages.
  EXPECT_THAT(lines.malformed, ::testing::Each(::testing::HasSubstr("[Msg] ")));
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ServerShutdown,
    ::testing::Values(
        ShutdownCase{"TwoNames", {{"shapes", "warehouse"}}, {}},
        // The second server's store is refused; its ECM's destruction
        // cleans nothing, so no "not found" line follows.
        ShutdownCase{"OneNameInTwoServers",
                     {{"default"}, {"default"}},
                     {"Resources of world default have been already stored"}}),
    [](const ::testing::TestParamInfo<ShutdownCase> &_info) {
      return std::string(_info.param.name);
    });

//////////////////////////////////////////////////
// SDFormat refuses two worlds of one name in one document, and the server
// then creates no world: nothing is stored and nothing is cleaned.
TEST_F(ServerShutdown, TwoWorldsOfOneNameAreRefused)
{
  std::size_t worlds = 1;
  const travine::test::ConsoleLines lines = travine::test::CaptureConsole([&] {
    Server server(Worlds({"default", "default"}));
    worlds = server.WorldCount();
    EXPECT_FALSE(this->registry.hasWorld("default"));
    server.Run(2);
  });

  EXPECT_EQ(worlds, 0u);
  EXPECT_THAT(this->registry.worldNames(), ::testing::IsEmpty());
  EXPECT_THAT(lines.err, ::testing::ElementsAre(::testing::HasSubstr(
                             "World with name[default] already exists.")));
}
