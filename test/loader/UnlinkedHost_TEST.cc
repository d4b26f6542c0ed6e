/*
 * A host that does not link the registry and reaches it only through the
 * plugin modules it loads, unloads and loads again, as a simulator does.
 */
#include <gtest/gtest.h>

#include "plugins/RegistryPlugin.hh"
#include "support/StandIns.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::test::PluginModule;
using travine::test::RegistryPlugin;

namespace
{
  EntityComponentManager ecm;
  EventManager events;
}  // namespace

//////////////////////////////////////////////////
TEST(UnlinkedHost, PluginsShareOneRegistryAcrossReloads)
{
  for (int load = 0; load < 3; ++load)
  {
    SCOPED_TRACE("load " + std::to_string(load));
    PluginModule producerModule(PRODUCER_PLUGIN);
    PluginModule consumerModule(CONSUMER_PLUGIN);
    const RegistryPlugin producer(producerModule);
    const RegistryPlugin consumer(consumerModule);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(producer.instance(), consumer.instance());

    // Unloading every module may or may not have unloaded the library and
    // its registry; either way, what it holds is whole.
    if (!consumer.hasWorld("reloaded"))
    {
      ASSERT_TRUE(producer.store(&ecm, &events, "reloaded"));
    }
    EXPECT_EQ(consumer.ecm("reloaded"), &ecm);
    EXPECT_EQ(consumer.eventManager("reloaded"), &events);
  }
}

//////////////////////////////////////////////////
TEST(UnlinkedHost, ExitsCleanlyWithEntriesStored)
{
  PluginModule producerModule(PRODUCER_PLUGIN);
  const RegistryPlugin producer(producerModule);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(producer.store(&ecm, &events, "left at exit"));

  // The registry is destroyed with the library when the process exits.
  producerModule.Keep();
}
