// SPDX-License-Identifier: Apache-2.0
/*
 * The example system, loaded with Ignition Plugin's Loader as the
 * simulator loads it, on a world whose stop event comes the hard ways:
 * from inside Ignition Common's signal handler while the interrupted
 * thread is in the registry, and from two threads at once. The program
 * runs under a time limit that kills it: a handler that waits for the
 * registry's lock would hang it.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

namespace
{
  /// \brief A world of the stand-in with the example system configured on
  /// it, which stores the world as "default".
  class ExampleWorld
  {
  public:
    /// \brief Instantiate the example system and configure it.
    /// \param[in] _loader The loader that holds the example system.
    explicit ExampleWorld(ignition::plugin::Loader &_loader)
      : system(_loader.Instantiate("example::RegisterWorld"))
    {
      const ignition::gazebo::Entity world = this->ecm.CreateEntity();
      this->ecm.CreateComponent(world, ignition::gazebo::components::World());
      this->ecm.CreateComponent(world,
                                ignition::gazebo::components::Name("default"));
      auto *configure =
          this->system
              ? this->system
                    ->QueryInterface<ignition::gazebo::ISystemConfigure>()
              : nullptr;
      if (configure != nullptr)
      {
        configure->Configure(world, nullptr, this->ecm, this->eventMgr);
      }
    }

    /// \brief Emit the world's stop event.
    void Stop()
    {
      this->eventMgr.Emit<ignition::gazebo::events::Stop>();
    }

    /// \brief The world's entity-component manager.
    ignition::gazebo::EntityComponentManager ecm;

    /// \brief The world's event manager.
    ignition::gazebo::EventManager eventMgr;

    /// \brief The example system, released first.
    ignition::plugin::PluginPtr system;
  };

  /// \brief Loads the example system as the simulator does.
  class StopEvents : public ::testing::Test
  {
  protected:
    /// \brief Load the example system's library.
    void SetUp() override
    {
      ASSERT_FALSE(
          this->loader.LoadLib(SYSTEM_PLUGIN_DIR "/libregister_world.so")
              .empty());
    }

    /// \brief The registry.
    ECMSingleton &registry = ECMSingleton::Instance();

    /// \brief The loader of the example system.
    ignition::plugin::Loader loader;
  };
}  // namespace

//////////////////////////////////////////////////
// The simulator's server stops its worlds from a SignalHandler callback,
// which runs inside the handler on the interrupted thread. Here that thread
// does nothing but registry lookups, which write no console line, so that
// SIGINT lands inside registry calls.
TEST_F(StopEvents, StopInsideTheSignalHandlerLeavesTheRegistryAlone)
{
  ExampleWorld world(this->loader);
  ASSERT_TRUE(this->registry.hasWorld("default"));
  ignition::common::SignalHandler handler;
  std::atomic<int> handled{0};
  ASSERT_TRUE(handler.AddCallback([&world, &handled](int) {
    world.Stop();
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
    found += this->registry.getECM("default") == &world.ecm;
  }
  interrupter.join();

  EXPECT_EQ(handled, kSignals);
  EXPECT_GT(found, 0u);
  EXPECT_TRUE(this->registry.hasWorld("default"))
      << "a stop inside the handler entered the registry";

  // The stop that follows in normal context removes the world.
  world.Stop();
  EXPECT_FALSE(this->registry.hasWorld("default"));
}

//////////////////////////////////////////////////
// The server-control service's thread and the server's destructor both
// stop the world, maybe at the same time: one removal, no "not found" line.
TEST_F(StopEvents, StopsFromTwoThreadsAtOnceRemoveTheWorldOnce)
{
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round)
  {
    ExampleWorld world(this->loader);
    ASSERT_TRUE(this->registry.hasWorld("default")) << "round " << round;
    std::atomic<int> ready{0};
    const travine::test::ConsoleLines lines =
        travine::test::CaptureConsole([&] {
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
        });
    ASSERT_THAT(lines.err, ::testing::IsEmpty()) << "round " << round;
    ASSERT_FALSE(this->registry.hasWorld("default")) << "round " << round;
  }
}
