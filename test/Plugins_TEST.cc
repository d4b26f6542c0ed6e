/*
 * Two plugin modules, in two directories and loaded the way the simulator
 * loads plugins, reach the executable's registry.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gtest/gtest.h>

#include "plugins/RegistryPlugin.hh"
#include "support/StandIns.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;
using travine::test::PluginModule;
using travine::test::RegistryPlugin;

//////////////////////////////////////////////////
TEST(Plugins, ModulesLoadedLocallyShareOneRegistry)
{
  PluginModule producerModule(PRODUCER_PLUGIN);
  PluginModule consumerModule(CONSUMER_PLUGIN);
  const RegistryPlugin producer(producerModule);
  const RegistryPlugin consumer(consumerModule);
  // Any failure recorded so far, while loading the modules, stops the test before the registry is
  // touched.
  ASSERT_FALSE(HasFailure());

  ECMSingleton &registry = ECMSingleton::Instance();
  // Equal addresses show that both modules reach the executable's one registry, not copies of
  // their own.
  EXPECT_EQ(producer.instance(), &registry);
  EXPECT_EQ(consumer.instance(), &registry);

  EntityComponentManager ecm;
  EventManager events;
  ASSERT_TRUE(producer.store(&ecm, &events, "plugin world"));
  EXPECT_TRUE(consumer.hasWorld("plugin world"));
  EXPECT_EQ(consumer.ecm("plugin world"), &ecm);
  EXPECT_EQ(consumer.eventManager("plugin world"), &events);
  EXPECT_EQ(registry.getECM("plugin world"), &ecm);
  // Removed before ecm and events go out of scope, so the process-wide registry keeps no dangling
  // pointer and a later store of this name succeeds.
  registry.clean("plugin world");
}
