// SPDX-License-Identifier: Apache-2.0
/*
 * Worlds that simulate in Ignition Gazebo 5's real server, with its
 * default systems (physics with DART, user commands, scene broadcaster)
 * built from the same source, and the ECMProvider system as the producer.
 * The consumer example, which is not the producer, fetches each world's
 * managers by name, and the test reads the world through them on the
 * host's thread between blocking runs.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <ignition/msgs/boolean.pb.h>
#include <ignition/msgs/entity_factory.pb.h>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/Pose.hh>
#include <ignition/transport/Node.hh>

#include "realserver/RealServerHost.hh"
#include "realserver/Verdict.hh"
#include "support/ConsoleCapture.hh"

using travine::test::CaptureConsole;
using travine::test::ConsoleLines;
using travine::test::ExpectGoneWithTheECM;
using travine::test::Producer;
using travine::test::WorldRecord;
using travine::test::WorldSdf;

namespace
{
  /// \brief The physics system, as the simulator's worlds name it.
  constexpr char kPhysics[] =
      R"(<plugin filename="ignition-gazebo-physics-system")"
      R"( name="ignition::gazebo::systems::Physics"/>)";

  /// \brief A ground plane and a 1 m box whose centre starts at z = 1.5.
  constexpr char kBoxAboveGround[] = R"(
    <model name="ground_plane"><static>true</static><link name="link">
      <collision name="collision"><geometry><plane>
        <normal>0 0 1</normal><size>100 100</size>
      </plane></geometry></collision></link></model>
    <model name="box"><pose>0 0 1.5 0 0 0</pose><link name="link">
      <inertial><mass>1</mass></inertial>
      <collision name="collision"><geometry><box>
        <size>1 1 1</size></box></geometry></collision></link></model>)";

  /// \brief The heights of a world's models, read through its manager.
  /// \param[in] _ecm The world's manager, as the registry handed it out.
  /// \return Each model's z, by name.
  std::map<std::string, double> ModelHeights(
      const ignition::gazebo::EntityComponentManager &_ecm)
  {
    std::map<std::string, double> heights;
    _ecm.Each<ignition::gazebo::components::Model,
              ignition::gazebo::components::Name,
              ignition::gazebo::components::Pose>(
        [&heights](const ignition::gazebo::Entity &,
                   const ignition::gazebo::components::Model *,
                   const ignition::gazebo::components::Name *_name,
                   const ignition::gazebo::components::Pose *_pose) {
          heights[_name->Data()] = _pose->Data().Pos().Z();
          return true;
        });
    return heights;
  }

  /// \brief The file of the core's installed share folder.
  /// \param[in] _name The file's path in it.
  /// \return Its absolute path.
  std::string CoreShare(const std::string &_name)
  {
    return std::string(CORE_SHARE_DIR) + "/" + _name;
  }
}  // namespace

//////////////////////////////////////////////////
// A box dropped from 1 m onto a ground plane, read every 100 steps through
// the manager the consumer fetched: it falls as 1.5 - 4.9 t^2, lands about
// 0.45 s in and rests on its face.
TEST(Simulation, BoxFallsAndRests)
{
  WorldRecord record;
  record.name = "drop";
  const travine::test::Consumer consumer;
  std::vector<double> heights;

  const ConsoleLines lines = CaptureConsole([&] {
    auto server = travine::test::StartServer(
        WorldSdf("drop", Producer() + kPhysics + kBoxAboveGround), record);
    for (int chunk = 0; chunk < 15; ++chunk)
    {
      ASSERT_TRUE(server->Run(true, 100, false));
      const auto *ecm = consumer.Finder().FindECM("drop");
      ASSERT_EQ(ecm, record.ecm);
      heights.push_back(ModelHeights(*ecm).at("box"));
    }
  });

  ASSERT_EQ(heights.size(), 15u);
  // Free fall at 1 ms steps: t = 0.1 s and 0.3 s.
  EXPECT_NEAR(heights[0], 1.5 - 4.9 * 0.1 * 0.1, 0.01);
  EXPECT_NEAR(heights[2], 1.5 - 4.9 * 0.3 * 0.3, 0.01);
  EXPECT_NEAR(heights.back(), 0.5, 0.01);
  ExpectGoneWithTheECM(record, lines);
}

//////////////////////////////////////////////////
// The simulator's own shapes world, unchanged, with the defaults of the
// core's server.config and the provider added through the configuration:
// a plugin added so turns the defaults off, and the physics and scene
// broadcaster systems need their <plugin> element, so each carries one.
TEST(Simulation, ShapesWorldRests)
{
  WorldRecord record;
  record.name = "shapes";
  const travine::test::Consumer consumer;
  std::map<std::string, double> heights;

  const ConsoleLines lines = CaptureConsole([&] {
    ignition::gazebo::ServerConfig config;
    ASSERT_TRUE(config.SetSdfFile(CoreShare("worlds/shapes.sdf")));
    auto plugins =
        ignition::gazebo::parsePluginsFromFile(CoreShare("server.config"));
    ASSERT_EQ(plugins.size(), 3u);
    plugins.splice(plugins.end(),
                   ignition::gazebo::parsePluginsFromString(
                       R"(<server_config><plugins>)"
                       R"(<plugin entity_name="*" entity_type="world")"
                       R"( filename=")" PROVIDER_FILE R"(")"
                       R"( name="travine::plugins::gazebo::ECMProvider"/>)"
                       R"(</plugins></server_config>)"));
    for (const auto &plugin : plugins)
    {
      config.AddPlugin(plugin);
    }
    auto server = travine::test::StartServer(config, {&record});
    ASSERT_TRUE(server->Run(true, 1000, false));
    const auto *ecm = consumer.Finder().FindECM("shapes");
    ASSERT_EQ(ecm, record.ecm);
    heights = ModelHeights(*ecm);
  });

  EXPECT_THAT(
      heights,
      ::testing::UnorderedElementsAre(
          ::testing::Key("ground_plane"),
          ::testing::Pair("box", ::testing::DoubleNear(0.5, 0.01)),
          ::testing::Pair("cylinder", ::testing::DoubleNear(0.5, 0.01)),
          ::testing::Pair("sphere", ::testing::DoubleNear(0.5, 0.01)),
          ::testing::Pair("capsule", ::testing::DoubleNear(0.5, 0.01)),
          ::testing::Pair("ellipsoid", ::testing::DoubleNear(0.5, 0.01))));
  ExpectGoneWithTheECM(record, lines);
}

//////////////////////////////////////////////////
// A world with no <plugin> gets the three defaults from server.config, and
// a model that carries the provider, spawned through the user-commands
// system's create service while the world runs, makes the world reachable.
TEST(Simulation, DefaultsLoadAndASpawnedModelRegistersTheWorld)
{
  WorldRecord record;
  record.name = "arena";
  const travine::test::Consumer consumer;
  bool foundBeforeSpawn = true;
  std::optional<size_t> systems;

  const ConsoleLines lines = CaptureConsole([&] {
    auto server = travine::test::StartServer(WorldSdf("arena", ""), record);
    systems = server->SystemCount();
    ASSERT_TRUE(server->Run(false, 0, false));
    travine::test::WaitForSteps(record, 3);
    foundBeforeSpawn = consumer.Finder().FindECM("arena") != nullptr;

    ignition::msgs::EntityFactory request;
    request.set_sdf(R"(<?xml version="1.0"?><sdf version="1.6">)" +
                    travine::test::ProducerModel("robot") + "</sdf>");
    ignition::msgs::Boolean reply;
    bool result = false;
    // The service is this process's own: the request runs its callback on
    // this thread at once, and the time limit never applies.
    ignition::transport::Node node;
    EXPECT_TRUE(
        node.Request("/world/arena/create", request, 5000, reply, result));
    EXPECT_TRUE(result && reply.data());
    travine::test::WaitUntil(
        [&] { return consumer.Finder().FindECM("arena") != nullptr; });
    EXPECT_EQ(consumer.Finder().FindEventManager("arena"), record.eventMgr);
  });

  // The observer, and the physics, user-commands and scene-broadcaster
  // systems.
  EXPECT_EQ(systems, 4u);
  EXPECT_FALSE(foundBeforeSpawn);
  ExpectGoneWithTheECM(record, lines);
}

int main(int _argc, char **_argv)
{
  travine::test::PrepareProcess();
  ::testing::InitGoogleTest(&_argc, _argv);
  return RUN_ALL_TESTS();
}
