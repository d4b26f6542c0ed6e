// SPDX-License-Identifier: Apache-2.0
/*
 * The ECMProvider system in Ignition Gazebo 5's real server, on each path
 * by which the server ends a world and each way a world comes to carry the
 * provider: destroyed after running or without ever running, declared in a
 * model or twice, spawned while the world runs, two worlds in one server
 * (with one provider instance for both), two servers of one world name,
 * the server-control service's stop racing the destructor, a second
 * server once the first has unloaded its systems, a request to remove the
 * world entity (with the provider declared in the world, and added with
 * Server::AddSystem once the world's models exist), and a world whose
 * entry was cleaned by hand and whose name another server's world then
 * stored, whose entry stays. On every path the world is found by the
 * consumer example while it lives and is gone from the registry once its
 * ECM is destroyed, and the normal path writes no error line. A state
 * message that removes the provider's component removes the world's entry.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <ignition/msgs/serialized_map.pb.h>
#include <ignition/common/Console.hh>
#include <ignition/common/Util.hh>
#include <ignition/gazebo/SystemLoader.hh>
#include <ignition/gazebo/Util.hh>

#include "support/ConsoleCapture.hh"
#include "support/RealServerHost.hh"
#include "support/Verdict.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::ConsoleLines;
using travine::test::ExpectGoneWithTheECM;
using travine::test::Producer;
using travine::test::ProducerModel;
using travine::test::WorldRecord;
using travine::test::WorldSdf;

namespace
{
  /// \brief Rounds of the cases whose fault shows only at some timings.
  constexpr int kRounds = 10;

  /// \brief One world, run or not, then destroyed.
  struct WorldCase
  {
    /// \brief The case's name.
    const char *name;

    /// \brief The world's elements.
    std::string content;

    /// \brief The steps to run; none to destroy the server unrun.
    int steps;
  };

  /// \brief Print a case by its name.
  /// \param[in] _case The case.
  /// \param[in] _out The stream.
  void PrintTo(const WorldCase &_case, std::ostream *_out)
  {
    *_out << _case.name;
  }

  /// \brief One world's path, from a table of cases.
  class RealServerWorld : public ::testing::TestWithParam<WorldCase>
  {
  };

  /// \brief One server of two worlds, arena and depot.
  class TwoWorlds : public ::testing::Test
  {
  protected:
    /// \brief Name the worlds' records.
    TwoWorlds()
    {
      this->arena.name = "arena";
      this->depot.name = "depot";
    }

    /// \brief Create the server, an observer on each world.
    /// \param[in] _content The elements of each world.
    /// \return The server, not yet running.
    std::unique_ptr<ignition::gazebo::Server> Start(const std::string &_content)
    {
      return travine::test::StartServer(
          R"(<?xml version="1.0"?><sdf version="1.6"><world name="arena">)" +
              _content + R"(</world><world name="depot">)" + _content +
              "</world></sdf>",
          {&this->arena, &this->depot});
    }

    /// \brief Check that the consumer finds each world's own manager.
    void ExpectFound() const
    {
      EXPECT_EQ(this->consumer.Finder().FindECM("arena"), this->arena.ecm);
      EXPECT_EQ(this->consumer.Finder().FindECM("depot"), this->depot.ecm);
      EXPECT_NE(this->arena.ecm, this->depot.ecm);
    }

    /// \brief Check that each world went with its manager.
    /// \param[in] _lines What the console received.
    void ExpectGone(const ConsoleLines &_lines) const
    {
      ExpectGoneWithTheECM(this->arena, _lines);
      ExpectGoneWithTheECM(this->depot, _lines);
    }

    /// \brief The first world.
    WorldRecord arena;

    /// \brief The second world.
    WorldRecord depot;

    /// \brief The consumer example.
    const travine::test::Consumer consumer;
  };
}  // namespace

//////////////////////////////////////////////////
TEST_P(RealServerWorld, FoundWhileItLivesAndGoneWithItsECM)
{
  const WorldCase &world = GetParam();
  WorldRecord record;
  record.name = "arena";
  const travine::test::Consumer consumer;

  const ConsoleLines lines = CaptureConsole([&] {
    auto server =
        travine::test::StartServer(WorldSdf("arena", world.content), record);
    EXPECT_EQ(consumer.Finder().FindECM("arena"), record.ecm);
    EXPECT_EQ(consumer.Finder().FindEventManager("arena"), record.eventMgr);
    EXPECT_EQ(ECMSingleton::Instance().worldNames(),
              std::vector<std::string>{"arena"});
    if (world.steps > 0)
    {
      EXPECT_TRUE(server->Run(true, world.steps, false));
      EXPECT_EQ(record.steps, world.steps);
      // Between blocking runs the world is the host's, still registered.
      EXPECT_EQ(consumer.Finder().FindECM("arena"), record.ecm);
    }
  });

  ASSERT_NE(record.ecm, nullptr);
  ExpectGoneWithTheECM(record, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RealServerWorld,
    ::testing::Values(
        WorldCase{"RunThenDestroyed", Producer(), 5},
        WorldCase{"DestroyedWithoutRunning", Producer(), 0},
        // The system's entity is the model; it stores the world's name.
        WorldCase{"DeclaredInAModel", ProducerModel("robot"), 5},
        // Further instances in the world store nothing and write nothing.
        WorldCase{"DeclaredThrice",
                  Producer() + ProducerModel("robot") + ProducerModel("rover"),
                  5}),
    [](const ::testing::TestParamInfo<WorldCase> &_info) {
      return std::string(_info.param.name);
    });

//////////////////////////////////////////////////
// Models that carry the provider, spawned while a world without a producer
// runs: the provider is configured on the world's own thread during a
// step; the world becomes reachable, once, whatever the number of models.
TEST(RealServer, SpawnedWhileTheWorldRuns)
{
  WorldRecord record;
  record.name = "arena";
  record.spawn = {ProducerModel("robot"), ProducerModel("rover")};
  const travine::test::Consumer consumer;
  bool foundBeforeSpawn = true;

  const ConsoleLines lines = CaptureConsole([&] {
    auto server = travine::test::StartServer(WorldSdf("arena", ""), record);
    foundBeforeSpawn = consumer.Finder().FindECM("arena") != nullptr;
    EXPECT_TRUE(server->Run(true, 10, false));
    EXPECT_EQ(record.models, 2);
    EXPECT_EQ(consumer.Finder().FindECM("arena"), record.ecm);
    EXPECT_EQ(consumer.Finder().FindEventManager("arena"), record.eventMgr);
  });

  EXPECT_FALSE(foundBeforeSpawn);
  ExpectGoneWithTheECM(record, lines);
}

//////////////////////////////////////////////////
// Two worlds of one server, each with its provider, stepped together by
// the server's pool: each is stored under its own name and goes with its
// own ECM.
TEST_F(TwoWorlds, EachWithItsProvider)
{
  const ConsoleLines lines = CaptureConsole([&] {
    auto server = this->Start(Producer());
    EXPECT_TRUE(server->Run(true, 5, false));
    this->ExpectFound();
  });

  this->ExpectGone(lines);
}

//////////////////////////////////////////////////
// One provider instance added to two worlds with Server::AddSystem: it is
// configured twice, once per world, and each world keeps its own entry.
// Each world names a system of the simulator's own, so that neither gets
// the default physics: two DART worlds created at once on the server's
// pool can abort in ODE's initialisation, which is not thread-safe.
TEST_F(TwoWorlds, OneProviderInstanceForBoth)
{
  const ConsoleLines lines = CaptureConsole([&] {
    ignition::gazebo::SystemLoader loader;
    const auto provider = loader.LoadPlugin(
        PROVIDER_FILE, "travine::plugins::gazebo::ECMProvider", nullptr);
    ASSERT_TRUE(provider.has_value());
    auto server = this->Start(
        R"(<plugin filename="ignition-gazebo-scene-broadcaster-system")"
        R"( name="ignition::gazebo::systems::SceneBroadcaster"/>)");
    EXPECT_TRUE(server->AddSystem(*provider, 0).value_or(false));
    EXPECT_TRUE(server->AddSystem(*provider, 1).value_or(false));
    this->ExpectFound();
    EXPECT_TRUE(server->Run(true, 5, false));
  });

  this->ExpectGone(lines);
}

//////////////////////////////////////////////////
// The control service stops the server from a thread of its own, at a
// request from another process, and the destructor stops it again at
// once: one removal, no "not found" line.
TEST(RealServer, ControlServiceStopAndDestructor)
{
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    WorldRecord record;
    record.name = "default";

    const ConsoleLines lines = CaptureConsole([&] {
      auto server =
          travine::test::StartServer(WorldSdf("default", Producer()), record);
      ASSERT_TRUE(server->Run(false, 0, false));
      travine::test::WaitForSteps(record, 3);
      travine::test::RequestStop();
      server.reset();
    });

    ExpectGoneWithTheECM(record, lines);
  }
}

//////////////////////////////////////////////////
// Two servers in one process, one world name: the first store wins, the
// refused world cleans nothing, and the first world stays until its own
// ECM goes.
TEST(RealServer, TwoServersOneWorldName)
{
  WorldRecord first;
  first.name = "default";
  WorldRecord second;
  second.name = "default";
  const travine::test::Consumer consumer;
  bool heldAfterFirst = true;

  const ConsoleLines lines = CaptureConsole([&] {
    auto firstServer =
        travine::test::StartServer(WorldSdf("default", Producer()), first);
    auto secondServer =
        travine::test::StartServer(WorldSdf("default", Producer()), second);
    ASSERT_TRUE(firstServer->Run(false, 0, false));
    ASSERT_TRUE(secondServer->Run(false, 0, false));
    travine::test::WaitForSteps(first, 3);
    travine::test::WaitForSteps(second, 3);
    EXPECT_EQ(consumer.Finder().FindECM("default"), first.ecm);
    EXPECT_EQ(consumer.Finder().FindEventManager("default"), first.eventMgr);

    firstServer.reset();
    heldAfterFirst = ECMSingleton::Instance().hasWorld("default");
  });

  EXPECT_NE(first.ecm, second.ecm);
  EXPECT_FALSE(heldAfterFirst) << "the refused world took the name";
  ExpectGoneWithTheECM(first, lines,
                       {"Resources of world default have been already "
                        "stored"});
  EXPECT_TRUE(second.ecmDestroyed);
  EXPECT_FALSE(second.heldAtDestruction);
}

//////////////////////////////////////////////////
// A world's entry removed by hand with clean(), then its name stored by
// another server's world: when the first world's ECM goes, its provider
// leaves the other world's entry alone.
TEST(RealServer, EntryCleanedByHandThenStoredByAnotherWorld)
{
  WorldRecord first;
  first.name = "default";
  WorldRecord second;
  second.name = "default";
  const travine::test::Consumer consumer;
  const ignition::gazebo::EntityComponentManager *foundAfterFirst = nullptr;

  const ConsoleLines lines = CaptureConsole([&] {
    auto firstServer =
        travine::test::StartServer(WorldSdf("default", Producer()), first);
    ECMSingleton::Instance().clean("default");
    auto secondServer =
        travine::test::StartServer(WorldSdf("default", Producer()), second);
    EXPECT_EQ(consumer.Finder().FindECM("default"), second.ecm);
    firstServer.reset();
    foundAfterFirst = consumer.Finder().FindECM("default");
  });

  EXPECT_TRUE(first.ecmDestroyed);
  EXPECT_NE(first.ecm, second.ecm);
  EXPECT_EQ(foundAfterFirst, second.ecm)
      << "the other world's entry was removed with the first world's ECM";
  ExpectGoneWithTheECM(second, lines);
}

//////////////////////////////////////////////////
// A server, gone with the systems it loaded, then another that loads the
// provider again. The simulator's component factory keeps the first
// module's code for the provider's component, so the module must still be
// mapped: the second server would call into unloaded code otherwise.
TEST(RealServer, SecondServerAfterTheFirstIsGone)
{
  for (const char *world : {"first", "second"})
  {
    SCOPED_TRACE(world);
    WorldRecord record;
    record.name = world;
    const ConsoleLines lines = CaptureConsole([&] {
      auto server =
          travine::test::StartServer(WorldSdf(world, Producer()), record);
      EXPECT_TRUE(ECMSingleton::Instance().hasWorld(world));
      EXPECT_TRUE(server->Run(true, 3, false));
    });
    ExpectGoneWithTheECM(record, lines);
    void *provider =
        dlopen(travine::test::ProducerFile().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(provider, nullptr) << "the provider was unloaded";
    if (provider != nullptr)
    {
      dlclose(provider);
    }
  }
}

//////////////////////////////////////////////////
// The world's state, as the scene broadcaster and logs serialize it,
// carries the provider's component empty, without the simulator's warning
// for a component it cannot serialize.
TEST(RealServer, StateSerializesTheRegistrationSilently)
{
  WorldRecord record;
  record.name = "arena";
  ignition::common::Console::SetVerbosity(3);
  const ConsoleLines lines = CaptureConsole([&] {
    auto server =
        travine::test::StartServer(WorldSdf("arena", Producer()), record);
    EXPECT_TRUE(server->Run(true, 2, false));
    static_cast<void>(record.ecm->State());
    static_cast<void>(record.ecm->ChangedState());
  });
  ignition::common::Console::SetVerbosity(1);

  // The simulator warns of its own components too (the world's SDF); the
  // warning names the data type, here the provider's registration.
  EXPECT_THAT(lines.malformed, ::testing::Contains(::testing::HasSubstr(
                                   "Component will not be serialized")))
      << "the simulator's warning, which this test relies on, changed";
  EXPECT_THAT(lines.malformed, ::testing::Not(::testing::Contains(
                                   ::testing::HasSubstr("Registration"))));
  ExpectGoneWithTheECM(record, lines);
}

//////////////////////////////////////////////////
// A request to remove the world entity, as Server::RequestRemoveEntity
// makes it by the world's name, between blocking runs: what is under the
// world goes, the world stays registered with its manager. The provider
// is declared in the world, and so configured before the world's models
// exist, or added with Server::AddSystem once they do.
TEST(RealServer, RemovingTheWorldEntityKeepsTheWorld)
{
  for (const bool added : {false, true})
  {
    SCOPED_TRACE(added ? "added with Server::AddSystem"
                       : "declared in the world");
    WorldRecord record;
    record.name = "arena";
    const travine::test::Consumer consumer;
    int modelsBefore = 0;
    const ignition::gazebo::EntityComponentManager *found = nullptr;
    const ignition::gazebo::EventManager *foundEvents = nullptr;

    const ConsoleLines lines = CaptureConsole([&] {
      auto server = travine::test::StartServer(
          WorldSdf("arena", (added ? std::string() : Producer()) +
                                R"(<model name="crate"><static>true</static>)"
                                R"(<link name="body"/></model>)"),
          record);
      ignition::gazebo::SystemLoader loader;
      if (added)
      {
        const auto provider =
            loader.LoadPlugin(travine::test::ProducerFile(),
                              travine::test::ProducerName(), nullptr);
        ASSERT_TRUE(provider.has_value());
        EXPECT_TRUE(server->AddSystem(*provider).value_or(false));
      }
      EXPECT_TRUE(server->Run(true, 3, false));
      modelsBefore = record.models;
      EXPECT_TRUE(server->RequestRemoveEntity("arena"));
      EXPECT_TRUE(server->Run(true, 3, false));
      found = consumer.Finder().FindECM("arena");
      foundEvents = consumer.Finder().FindEventManager("arena");
    });

    EXPECT_EQ(modelsBefore, 1);
    EXPECT_EQ(record.models, 0) << "the world's model was not removed";
    EXPECT_EQ(found, record.ecm)
        << "the world was not reachable after its removal was requested";
    EXPECT_EQ(foundEvents, record.eventMgr);
    ExpectGoneWithTheECM(record, lines);
  }
}

//////////////////////////////////////////////////
// A state message that removes the provider's component from the world
// entity, applied between blocking runs, removes the world's entry
// silently, and the provider does not put it back.
TEST(RealServer, StateRemovingTheRegistrationRemovesTheEntry)
{
  WorldRecord record;
  record.name = "arena";
  bool heldAfterRemoval = true;

  const ConsoleLines lines = CaptureConsole([&] {
    auto server =
        travine::test::StartServer(WorldSdf("arena", Producer()), record);
    EXPECT_TRUE(server->Run(true, 2, false));
    const ignition::gazebo::Entity world =
        ignition::gazebo::worldEntity(*record.ecm);
    const auto registration =
        ignition::common::hash64("travine.components.WorldRegistration.v1");
    ASSERT_TRUE(record.ecm->EntityHasComponentType(world, registration));

    ignition::msgs::SerializedStateMap state;
    auto &entity = (*state.mutable_entities())[world];
    entity.set_id(world);
    auto &component = (*entity.mutable_components())[registration];
    component.set_type(registration);
    component.set_remove(true);
    record.ecm->SetState(state);
    heldAfterRemoval = ECMSingleton::Instance().hasWorld("arena");
    EXPECT_TRUE(server->Run(true, 3, false));
  });

  EXPECT_FALSE(heldAfterRemoval);
  ExpectGoneWithTheECM(record, lines);
}

int main(int _argc, char **_argv)
{
  travine::test::PrepareProcess();
  ::testing::InitGoogleTest(&_argc, _argv);
  return RUN_ALL_TESTS();
}
