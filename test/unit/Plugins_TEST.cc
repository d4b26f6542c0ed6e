// SPDX-License-Identifier: Apache-2.0
/*
 * Two plugins in two folders, loaded with Ignition Plugin's Loader as the
 * simulator loads its systems, reach the executable's registry; they still
 * do after the loader has forgotten them and loaded them again.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <ignition/plugin/Loader.hh>

#include "support/RegistryAccess.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using ignition::plugin::Loader;
using ignition::plugin::PluginPtr;
using travine::plugins::gazebo::ECMSingleton;
using travine::test::RegistryAccess;

namespace
{
  /// \brief The producer module's plugin, as the loader names it.
  const std::string kProducer = "travine::test::ProducerPlugin";

  /// \brief The consumer module's plugin.
  const std::string kConsumer = "travine::test::ConsumerPlugin";

  /// \brief The plugin names that a module registered.
  using Names = std::unordered_set<std::string>;
}  // namespace

//////////////////////////////////////////////////
TEST(Plugins, LoaderPluginsShareOneRegistryAcrossReloads)
{
  ECMSingleton &registry = ECMSingleton::Instance();
  EntityComponentManager ecm;
  EventManager events;
  Loader loader;

  for (int load = 0; load < 2; ++load)
  {
    SCOPED_TRACE(load == 0 ? "first load" : "loaded again");
    ASSERT_EQ(loader.LoadLib(PRODUCER_PLUGIN), Names{kProducer});
    ASSERT_EQ(loader.LoadLib(CONSUMER_PLUGIN), Names{kConsumer});
    {
      const PluginPtr producerPlugin = loader.Instantiate(kProducer);
      const PluginPtr consumerPlugin = loader.Instantiate(kConsumer);
      ASSERT_TRUE(producerPlugin && consumerPlugin);
      RegistryAccess *producer =
          producerPlugin->QueryInterface<RegistryAccess>();
      RegistryAccess *consumer =
          consumerPlugin->QueryInterface<RegistryAccess>();
      ASSERT_NE(producer, nullptr);
      ASSERT_NE(consumer, nullptr);

      EXPECT_EQ(producer->Instance(), &registry);
      EXPECT_EQ(consumer->Instance(), &registry);

      // The executable links the registry, so the entry outlives the
      // plugins: the second load finds what the first one stored.
      if (load == 0)
      {
        ASSERT_TRUE(producer->Store(&ecm, &events, "plugin world"));
      }
      EXPECT_TRUE(consumer->HasWorld("plugin world"));
      EXPECT_EQ(consumer->ECM("plugin world"), &ecm);
      EXPECT_EQ(consumer->EventMgr("plugin world"), &events);
    }
    EXPECT_TRUE(loader.ForgetLibrary(PRODUCER_PLUGIN));
    EXPECT_TRUE(loader.ForgetLibrary(CONSUMER_PLUGIN));
    EXPECT_TRUE(loader.AllPlugins().empty());
  }
  EXPECT_EQ(registry.getECM("plugin world"), &ecm);
  registry.clean("plugin world");
}
