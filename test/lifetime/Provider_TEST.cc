// SPDX-License-Identifier: Apache-2.0
/*
 * The ECMProvider system, built against the stand-in and loaded with
 * Ignition Plugin's Loader as the simulator loads it, on worlds whose
 * managers the test owns and destroys in the simulator's order: the ECM,
 * then the event manager, then the systems. The stop event comes the hard
 * ways (inside Ignition Common's signal handler while the interrupted
 * thread is in the registry, and from two threads at once) and changes
 * nothing; the ECM's destruction removes the world, once. The program runs
 * under a time limit that kills it: a handler that waited for the
 * registry's lock would hang it.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <ignition/common/SignalHandler.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/World.hh>
#include <ignition/plugin/Loader.hh>

#include "support/ConsoleCapture.hh"

using travine::plugins::gazebo::ECMSingleton;
using travine::test::CaptureConsole;
using travine::test::ConsoleLines;

namespace
{
  /// \brief The provider's plugin name.
  constexpr char kProvider[] = "travine::plugins::gazebo::ECMProvider";

  /// \brief A world of the stand-in: its managers, destroyed in the
  /// simulator's order (members go in reverse), and the systems that
  /// Configure is called on.
  class World
  {
  public:
    /// \brief Create the world entity, named.
    /// \param[in] _name The world's name.
    explicit World(const std::string &_name) : entity(this->ecm.CreateEntity())
    {
      this->ecm.CreateComponent(this->entity,
                                ignition::gazebo::components::World());
      this->ecm.CreateComponent(this->entity,
                                ignition::gazebo::components::Name(_name));
    }

    /// \brief Configure a system on this world, and keep it until the
    /// world's managers are gone.
    /// \param[in] _system The system.
    void Configure(const ignition::plugin::PluginPtr &_system)
    {
      this->systems.push_back(_system);
      auto *configure =
          _system
              ? _system->QueryInterface<ignition::gazebo::ISystemConfigure>()
              : nullptr;
      ASSERT_NE(configure, nullptr);
      configure->Configure(this->entity, nullptr, this->ecm, this->eventMgr);
    }

    /// \brief Emit the world's stop event.
    void Stop()
    {
      this->eventMgr.Emit<ignition::gazebo::events::Stop>();
    }

    /// \brief The world's systems, released last.
    std::vector<ignition::plugin::PluginPtr> systems;

    /// \brief The world's event manager.
    ignition::gazebo::EventManager eventMgr;

    /// \brief The world's entity-component manager, destroyed first.
    ignition::gazebo::EntityComponentManager ecm;

    /// \brief The world entity.
    const ignition::gazebo::Entity entity;
  };

  /// \brief Loads the provider as the simulator does.
  class Provider : public ::testing::Test
  {
  protected:
    /// \brief Load the provider's library.
    void SetUp() override
    {
      ASSERT_FALSE(
          this->loader.LoadLib(PROVIDER_DIR "/libECMProvider.so").empty());
    }

    /// \brief A new instance of the provider.
    /// \return The instance.
    ignition::plugin::PluginPtr NewProvider()
    {
      return this->loader.Instantiate(kProvider);
    }

    /// \brief The registry.
    ECMSingleton &registry = ECMSingleton::Instance();

    /// \brief The loader of the provider.
    ignition::plugin::Loader loader;
  };
}  // namespace

//////////////////////////////////////////////////
// The simulator's server stops its worlds from a SignalHandler callback,
// which runs inside the handler on the interrupted thread. Here that thread
// does nothing but registry lookups, which write no console line, so that
// SIGINT lands inside registry calls.
TEST_F(Provider, StopInsideTheSignalHandlerLeavesTheRegistryAlone)
{
  std::optional<World> world;
  world.emplace("default");
  world->Configure(this->NewProvider());
  ASSERT_EQ(this->registry.getECM("default"), &world->ecm);
  ignition::common::SignalHandler handler;
  std::atomic<int> handled{0};
  ASSERT_TRUE(handler.AddCallback([&world, &handled](int) {
    world->Stop();
    ++handled;
  }));
  constexpr int kSignals = 300;
  const pthread_t interrupted = pthread_self();
  std::atomic<bool> done{false};
  std::thread interrupter([&] {
    for (int sent = 0; sent < kSignals; ++sent)
    {
      const int before = handled;
      pthread_kill(interrupted, SIGINT);
      // The next signal only once this one was handled: one pending SIGINT
      // is all the kernel keeps.
      while (handled == before)
      {
        std::this_thread::yield();
      }
    }
    done = true;
  });
  std::size_t found = 0;
  while (!done)
  {
    found += this->registry.getECM("default") == &world->ecm;
  }
  interrupter.join();
  EXPECT_EQ(handled, kSignals);
  EXPECT_GT(found, 0u);
  EXPECT_TRUE(this->registry.hasWorld("default"))
      << "a stop inside the handler entered the registry";
  world.reset();
  EXPECT_FALSE(this->registry.hasWorld("default"));
}

//////////////////////////////////////////////////
// The server-control service's thread and the server's destructor both
// stop the world, maybe at the same time: the world stays until its ECM
// goes, which removes it once, with no "not found" line.
TEST_F(Provider, StopsFromTwoThreadsAtOnceLeaveTheWorldToItsECM)
{
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    bool heldAfterStops = false;
    const ConsoleLines lines = CaptureConsole([&] {
      World world("default");
      world.Configure(this->NewProvider());
      std::atomic<int> ready{0};
      auto stopper = [&] {
        ++ready;
        while (ready < 2)
        {
        }
        world.Stop();
      };
      std::thread first(stopper);
      std::thread second(stopper);
      first.join();
      second.join();
      heldAfterStops = this->registry.hasWorld("default");
    });
    ASSERT_TRUE(heldAfterStops);
    ASSERT_THAT(lines.err, ::testing::IsEmpty());
    ASSERT_FALSE(this->registry.hasWorld("default"));
  }
}

//////////////////////////////////////////////////
// Instances and worlds, one to many either way: each world is stored once,
// under its own name, and removed with its own ECM; a name another world
// holds is refused with one line and left to its holder.
TEST_F(Provider, OneEntryPerWorldWhateverTheInstances)
{
  std::vector<std::string> namesWithBoth;
  std::vector<std::string> namesWithSecond;
  std::vector<std::string> namesAfter;
  const ConsoleLines lines = CaptureConsole([&] {
    auto first = std::make_unique<World>("arena");
    auto second = std::make_unique<World>("depot");
    auto rival = std::make_unique<World>("arena");
    // One instance on two worlds, and configured again on the first.
    const ignition::plugin::PluginPtr shared = this->NewProvider();
    first->Configure(shared);
    second->Configure(shared);
    first->Configure(shared);
    // A second instance in one world, as two models carrying the system.
    first->Configure(this->NewProvider());
    // Another server's world of the same name, with two instances.
    rival->Configure(this->NewProvider());
    rival->Configure(this->NewProvider());
    EXPECT_EQ(this->registry.getECM("arena"), &first->ecm);
    EXPECT_EQ(this->registry.getEventManager("depot"), &second->eventMgr);
    namesWithBoth = this->registry.worldNames();
    // The refused world goes first, then the world holding the name.
    rival.reset();
    EXPECT_EQ(this->registry.getECM("arena"), &first->ecm);
    first.reset();
    namesWithSecond = this->registry.worldNames();
    second.reset();
    namesAfter = this->registry.worldNames();
  });
  EXPECT_THAT(namesWithBoth, ::testing::UnorderedElementsAre("arena", "depot"));
  EXPECT_THAT(namesWithSecond, ::testing::ElementsAre("depot"));
  EXPECT_THAT(namesAfter, ::testing::IsEmpty());
  EXPECT_EQ(lines.err,
            std::vector<std::string>{
                "Resources of world arena have been already stored"});
}
