// SPDX-License-Identifier: Apache-2.0
/*
 * A host that does not link the registry and opens the plugin modules with
 * plain dlopen(RTLD_LAZY | RTLD_LOCAL). The modules share the registry
 * through their own dependency on libECMSingleton.so; closing the last of
 * them unmaps the library with its registry, and modules opened again
 * start from an empty one. Ignition Plugin's Loader does not show this:
 * it closes a library only once no plugin from it is alive, and tells no
 * one when.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ignition/common/Console.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>

#include "support/PluginModule.hh"
#include "support/RegistryAccess.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::test::PluginModule;
using travine::test::RegistryAccess;
using travine::test::RegistryAccessEntry;

namespace
{
  EntityComponentManager ecm;
  EventManager events;

  /// \brief Tell whether the registry's library is mapped into the process.
  /// \return True when it is.
  bool RegistryLibraryMapped()
  {
    void *handle = dlopen("libECMSingleton.so", RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
    {
      dlclose(handle);
    }
    return handle != nullptr;
  }

  /// \brief Get the plugin of an open module through its entry point.
  /// \param[in] _module The module.
  /// \return The module's plugin, or null when it has no entry point.
  RegistryAccess *Access(const PluginModule &_module)
  {
    RegistryAccessEntry *entry =
        _module.Entry<RegistryAccessEntry>("RegistryAccessOfModule");
    return entry == nullptr ? nullptr : entry();
  }
}  // namespace

//////////////////////////////////////////////////
TEST(UnlinkedHost, PluginsShareARegistryThatGoesWithThem)
{
  // Like the simulator's server, the host has Ignition Common loaded before
  // any plugin. Were a plugin to bring it in, it would bind some of its
  // symbols to that plugin, and since Ignition Common is never unloaded,
  // the plugin and the registry would stay loaded too.
  ignition::common::Console::SetVerbosity(1);
  ASSERT_FALSE(RegistryLibraryMapped());
  for (int load = 0; load < 2; ++load)
  {
    SCOPED_TRACE(load == 0 ? "first load" : "opened again");
    {
      PluginModule producerModule(PRODUCER_PLUGIN);
      PluginModule consumerModule(CONSUMER_PLUGIN);
      RegistryAccess *producer = Access(producerModule);
      RegistryAccess *consumer = Access(consumerModule);
      ASSERT_TRUE(producer != nullptr && consumer != nullptr);
      EXPECT_TRUE(RegistryLibraryMapped());
      EXPECT_EQ(producer->Instance(), consumer->Instance());

      EXPECT_FALSE(consumer->HasWorld(""));
      ASSERT_TRUE(producer->Store(&ecm, &events, "reloaded"));
      EXPECT_EQ(consumer->ECM("reloaded"), &ecm);
      EXPECT_EQ(consumer->EventMgr("reloaded"), &events);
    }
    EXPECT_FALSE(RegistryLibraryMapped());
  }
}

//////////////////////////////////////////////////
TEST(UnlinkedHost, ExitsCleanlyWithEntriesStored)
{
  PluginModule producerModule(PRODUCER_PLUGIN);
  RegistryAccess *producer = Access(producerModule);
  ASSERT_NE(producer, nullptr);
  ASSERT_TRUE(producer->Store(&ecm, &events, "left at exit"));

  // The registry is destroyed with the library when the process exits.
  producerModule.Keep();
}
