// SPDX-License-Identifier: Apache-2.0
/*
 * Worlds that simulate in Ignition Gazebo 5's real server, with its
 * default systems (physics with DART, user commands, scene broadcaster)
 * and its log system built from the same source, and the ECMProvider
 * system as the producer. The consumer example, which is not the producer,
 * fetches each world's managers by name, and the test reads the world
 * through them on the host's thread between blocking runs. A recording of
 * a falling box is played back, rewound, and played with the provider
 * added after the playback has applied the recorded state (by
 * Server::AddSystem, declared after a LogPlayback, added by AddSystem to a
 * world that declares LogPlayback, and through ServerConfig::AddPlugin,
 * which stores it under the recorded world's name).
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <ignition/msgs/boolean.pb.h>
#include <ignition/msgs/entity_factory.pb.h>
#include <ignition/msgs/log_playback_control.pb.h>
#include <ignition/common/Filesystem.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/SystemLoader.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/Pose.hh>
#include <ignition/transport/Node.hh>
#include <sdf/Element.hh>

#include "support/ConsoleCapture.hh"
#include "support/RealServerHost.hh"
#include "support/Verdict.hh"

using travine::plugins::gazebo::ECMSingleton;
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

  /// \brief The scene broadcaster, as the simulator's worlds name it.
  constexpr char kSceneBroadcaster[] =
      R"(<plugin filename="ignition-gazebo-scene-broadcaster-system")"
      R"( name="ignition::gazebo::systems::SceneBroadcaster"/>)";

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

  /// \brief A sim time.
  using SimTime = std::chrono::steady_clock::duration;

  /// \brief The steps of the recording: the box falls for about 450 and
  /// rests on the ground after.
  constexpr int kRecordedSteps = 600;

  /// \brief The world and the box as a system sees them after a step.
  struct Sample
  {
    /// \brief The step's sim time.
    SimTime simTime;

    /// \brief Whether the registry held the world's manager.
    bool registered;

    /// \brief The box's height, read through the registry's manager, when
    /// the world was registered and had the box.
    std::optional<double> z;
  };

  /// \brief Samples a world after each step, on the world's thread.
  class BoxWatch : public ignition::gazebo::System,
                   public ignition::gazebo::ISystemPostUpdate
  {
  public:
    /// \brief Watch a world.
    /// \param[in] _world The name the world is stored under.
    explicit BoxWatch(std::string _world) : world(std::move(_world))
    {
    }

    /// \brief Sample the world.
    /// \param[in] _info The step.
    /// \param[in] _ecm The world's manager, as the server gave it.
    void PostUpdate(
        const ignition::gazebo::UpdateInfo &_info,
        const ignition::gazebo::EntityComponentManager &_ecm) override
    {
      const ECMSingleton &registry = ECMSingleton::Instance();
      Sample sample{_info.simTime,
                    registry.hasWorld(this->world) &&
                        registry.getECM(this->world) == &_ecm,
                    std::nullopt};
      if (sample.registered)
      {
        const auto heights = ModelHeights(*registry.getECM(this->world));
        const auto box = heights.find("box");
        if (box != heights.end())
        {
          sample.z = box->second;
        }
      }
      const std::lock_guard<std::mutex> lock(this->mutex);
      this->samples.push_back(sample);
    }

    /// \brief The samples so far.
    /// \return A copy of them, in step order.
    std::vector<Sample> Samples() const
    {
      const std::lock_guard<std::mutex> lock(this->mutex);
      return this->samples;
    }

  private:
    /// \brief The name the world is stored under.
    const std::string world;

    /// \brief Guards the samples.
    mutable std::mutex mutex;

    /// \brief One per step.
    std::vector<Sample> samples;
  };

  /// \brief A sim time in milliseconds, for a message.
  /// \param[in] _time The sim time.
  /// \return Its milliseconds.
  int64_t Ms(const SimTime _time)
  {
    return std::chrono::duration_cast<std::chrono::milliseconds>(_time).count();
  }

  /// \brief The steps after the first jump back in sim time.
  /// \param[in] _samples The samples, in step order.
  /// \return Those steps' samples; none when time never went back.
  std::vector<Sample> AfterRewind(const std::vector<Sample> &_samples)
  {
    for (size_t step = 1; step < _samples.size(); ++step)
    {
      if (_samples[step].simTime < _samples[step - 1].simTime)
      {
        return {_samples.begin() + step, _samples.end()};
      }
    }
    return {};
  }

  /// \brief A height as a recording keeps it: the box's pose is written in
  /// the text of the pose component's own serializer, to a precision of
  /// its own.
  /// \param[in] _z The height.
  /// \return The height that the playback reads back.
  double AsRecorded(const double _z)
  {
    std::stringstream text;
    ignition::gazebo::components::Pose(
        ignition::math::Pose3d(0, 0, _z, 0, 0, 0))
        .Serialize(text);
    ignition::gazebo::components::Pose read;
    read.Deserialize(text);
    return read.Data().Pos().Z();
  }

  /// \brief Record the box falling onto the ground in world "drop", which
  /// carries the provider, with the simulator's log system, into a folder
  /// of this process's home.
  /// \param[out] _heights The box's height after each step as recorded,
  /// by sim time.
  /// \return The recording's folder.
  std::string RecordFallingBox(std::map<SimTime, double> &_heights)
  {
    const std::string folder =
        ignition::common::joinPaths(std::getenv("HOME"), "recording");
    WorldRecord record;
    record.name = "drop";
    ignition::gazebo::ServerConfig config;
    config.SetSdfString(
        WorldSdf("drop", Producer() + kPhysics + kBoxAboveGround));
    config.SetUseLogRecord(true);
    config.SetLogRecordPath(folder);
    auto watch = std::make_shared<BoxWatch>("drop");
    {
      auto server = travine::test::StartServer(config, {&record});
      server->AddSystem(watch);
      EXPECT_TRUE(server->Run(true, kRecordedSteps, false));
    }
    for (const Sample &sample : watch->Samples())
    {
      EXPECT_TRUE(sample.z.has_value());
      _heights[sample.simTime] = AsRecorded(sample.z.value_or(0.0));
    }
    return folder;
  }

  /// \brief Rewind the playback of world "replay", as the GUI's rewind
  /// button does. A request that gets no answer is made again, so that a
  /// slow machine only takes longer.
  /// \return Whether the world's playback service took the request.
  bool RequestRewind()
  {
    ignition::msgs::LogPlaybackControl request;
    request.set_rewind(true);
    ignition::msgs::Boolean reply;
    bool result = false;
    ignition::transport::Node node;
    while (!node.Request("/world/replay/playback/control", request, 5000, reply,
                         result))
    {
    }
    return result && reply.data();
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

//////////////////////////////////////////////////
// A recording played back with the provider in the playback world, and
// rewound halfway, which removes every entity but the pinned world: the
// world stays registered at every step under the playback world's name,
// and the box read through the registry is where the recording had it at
// that sim time, before and after the rewind.
TEST(Playback, RewindKeepsTheWorldAndReplaysTheRecording)
{
  std::map<SimTime, double> recorded;
  WorldRecord record;
  record.name = "replay";
  auto watch = std::make_shared<BoxWatch>("replay");

  const ConsoleLines lines = CaptureConsole([&] {
    const std::string recording = RecordFallingBox(recorded);
    ignition::gazebo::ServerConfig config;
    config.SetSdfString(WorldSdf("replay", Producer()));
    config.SetLogPlaybackPath(recording);
    auto server = travine::test::StartServer(config, {&record});
    server->AddSystem(watch);
    ASSERT_TRUE(server->Run(false, 0, false));
    travine::test::WaitUntil([&] {
      const auto samples = watch->Samples();
      return !samples.empty() &&
             samples.back().simTime >= std::chrono::milliseconds(300);
    });
    EXPECT_TRUE(RequestRewind());
    travine::test::WaitUntil(
        [&] { return AfterRewind(watch->Samples()).size() >= 200; });
    server.reset();
  });

  // Every step registered, and each height the recorded one, else the
  // first step that is not.
  const std::vector<Sample> samples = watch->Samples();
  std::optional<SimTime> unregistered;
  std::optional<SimTime> moved;
  int compared = 0;
  for (const Sample &sample : samples)
  {
    if (!sample.registered && !unregistered)
    {
      unregistered = sample.simTime;
    }
    const auto expected = recorded.find(sample.simTime);
    if (sample.z && expected != recorded.end())
    {
      ++compared;
      if (std::abs(*sample.z - expected->second) > 1e-6 && !moved)
      {
        moved = sample.simTime;
      }
    }
  }
  EXPECT_FALSE(unregistered)
      << "not registered at " << Ms(unregistered.value_or(SimTime::zero()));
  EXPECT_FALSE(moved) << "not the recorded height at "
                      << Ms(moved.value_or(SimTime::zero()));
  const std::vector<Sample> rewound = AfterRewind(samples);
  ASSERT_GE(rewound.size(), 200u);
  EXPECT_EQ(rewound.front().simTime, SimTime::zero());
  // The steps after the rewind replay the box from the start.
  EXPECT_GE(std::count_if(rewound.begin(), rewound.end(),
                          [](const Sample &_sample) { return _sample.z; }),
            190);
  EXPECT_GE(compared, 450);
  ExpectGoneWithTheECM(record, lines);
}

//////////////////////////////////////////////////
// The playback applies the recorded state when it is configured, which
// gives the world entity the provider's component, empty, the recorded
// world's name and, with LogPlayback in the world's SDF, a world SDF of
// an empty name. A provider configured afterwards fills the component,
// under the playback world's name wherever its SDF names the world, as
// the provider in the playback world's SDF (above) stores it: one added
// with Server::AddSystem once the server exists (the server hands it the
// <world> element), and one that the world's SDF declares after its own
// LogPlayback. One added through the server's configuration has a
// <plugin> element of its own, and nothing but the world entity's name,
// the recorded world's, names the world then.
TEST(Playback, ProviderConfiguredAfterTheRecordedState)
{
  std::map<SimTime, double> recorded;
  const std::string recording = RecordFallingBox(recorded);
  const std::string logPlayback =
      R"(<plugin filename="ignition-gazebo-log-system")"
      R"( name="ignition::gazebo::systems::LogPlayback"><playback_path>)" +
      recording + "</playback_path></plugin>";

  /// \brief How the provider comes to a world that plays the recording.
  enum class Added
  {
    /// \brief With Server::AddSystem once the server exists.
    kAddSystem,
    /// \brief Declared in the world's SDF, after its LogPlayback.
    kInTheWorld,
    /// \brief Through ServerConfig::AddPlugin.
    kAddPlugin
  };
  /// \brief One way the world plays the recording and gets the provider.
  struct PlaybackCase
  {
    /// \brief The case's name.
    const char *name;
    /// \brief Whether the world's SDF declares LogPlayback; the server's
    /// configuration names the recording otherwise.
    bool inTheSdf;
    /// \brief How the provider comes.
    Added added;
    /// \brief The name it stores the world under.
    const char *stored;
  };
  const PlaybackCase cases[] = {
      {"added with Server::AddSystem", false, Added::kAddSystem, "replay"},
      {"declared after LogPlayback in the world", true, Added::kInTheWorld,
       "replay"},
      {"added with Server::AddSystem to a world that declares LogPlayback",
       true, Added::kAddSystem, "replay"},
      {"added through the configuration to a world that declares "
       "LogPlayback",
       true, Added::kAddPlugin, "drop"}};

  for (const PlaybackCase &playback : cases)
  {
    SCOPED_TRACE(playback.name);
    WorldRecord record;
    record.name = playback.stored;
    const travine::test::Consumer consumer;
    std::vector<std::string> stored;
    const ignition::gazebo::EntityComponentManager *found = nullptr;
    const ignition::gazebo::EventManager *foundEvents = nullptr;

    const ConsoleLines lines = CaptureConsole([&] {
      ignition::gazebo::ServerConfig config;
      const std::string playbackPlugin =
          playback.inTheSdf ? logPlayback : kSceneBroadcaster;
      config.SetSdfString(
          WorldSdf("replay", playback.added == Added::kInTheWorld
                                 ? playbackPlugin + Producer()
                                 : playbackPlugin));
      if (!playback.inTheSdf)
      {
        config.SetLogPlaybackPath(recording);
      }
      if (playback.added == Added::kAddPlugin)
      {
        auto element = std::make_shared<sdf::Element>();
        element->SetName("plugin");
        config.AddPlugin({"*", "world", travine::test::ProducerFile(),
                          travine::test::ProducerName(), element});
      }
      auto server = travine::test::StartServer(config, {&record});
      ignition::gazebo::SystemLoader loader;
      if (playback.added == Added::kAddSystem)
      {
        const auto provider =
            loader.LoadPlugin(travine::test::ProducerFile(),
                              travine::test::ProducerName(), nullptr);
        ASSERT_TRUE(provider.has_value());
        EXPECT_TRUE(server->AddSystem(*provider).value_or(false));
      }
      stored = ECMSingleton::Instance().worldNames();
      EXPECT_TRUE(server->Run(true, 5, false));
      found = consumer.Finder().FindECM(playback.stored);
      foundEvents = consumer.Finder().FindEventManager(playback.stored);
    });

    EXPECT_EQ(stored, std::vector<std::string>{playback.stored})
        << "the played-back world was not stored under its name";
    EXPECT_EQ(found, record.ecm);
    EXPECT_EQ(foundEvents, record.eventMgr);
    ExpectGoneWithTheECM(record, lines);
  }
}

int main(int _argc, char **_argv)
{
  travine::test::PrepareProcess();
  ::testing::InitGoogleTest(&_argc, _argv);
  return RUN_ALL_TESTS();
}
