/*
 * Two plugin modules, loaded the way the simulator loads plugins, reach the
 * one registry of the process.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "support/StandIns.hh"

using ignition::gazebo::EntityComponentManager;
using ignition::gazebo::EventManager;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief A plugin module opened with RTLD_LAZY | RTLD_LOCAL, closed when
  /// it goes out of scope.
  class PluginModule
  {
  public:
    explicit PluginModule(const std::string &_path)
      : handle(dlopen(_path.c_str(), RTLD_LAZY | RTLD_LOCAL))
    {
      EXPECT_NE(this->handle, nullptr) << dlerror();
    }

    ~PluginModule()
    {
      if (this->handle != nullptr)
      {
        dlclose(this->handle);
      }
    }

    PluginModule(const PluginModule &) = delete;
    PluginModule &operator=(const PluginModule &) = delete;

    /// \brief Look up one of the module's entry points.
    template<typename Function>
    Function *Entry(const char *_name) const
    {
      void *symbol = this->handle ? dlsym(this->handle, _name) : nullptr;
      EXPECT_NE(symbol, nullptr) << _name;
      return reinterpret_cast<Function *>(symbol);
    }

  private:
    void *handle;
  };
}  // namespace

//////////////////////////////////////////////////
TEST(Plugins, ModulesLoadedLocallyShareOneRegistry)
{
  PluginModule producer(PRODUCER_PLUGIN);
  PluginModule consumer(CONSUMER_PLUGIN);
  auto *producerInstance = producer.Entry<const void *()>("PluginInstance");
  auto *consumerInstance = consumer.Entry<const void *()>("PluginInstance");
  auto *store =
      producer
          .Entry<bool(EntityComponentManager *, EventManager *, const char *)>(
              "PluginStore");
  auto *fetchECM =
      consumer.Entry<EntityComponentManager *(const char *)>("PluginECM");
  auto *fetchEvents =
      consumer.Entry<EventManager *(const char *)>("PluginEventManager");
  ASSERT_FALSE(HasFailure());

  ECMSingleton &registry = ECMSingleton::Instance();
  EXPECT_EQ(producerInstance(), &registry);
  EXPECT_EQ(consumerInstance(), &registry);

  EntityComponentManager ecm;
  EventManager events;
  ASSERT_TRUE(store(&ecm, &events, "plugin world"));
  EXPECT_EQ(fetchECM("plugin world"), &ecm);
  EXPECT_EQ(fetchEvents("plugin world"), &events);
  EXPECT_EQ(registry.getECM("plugin world"), &ecm);
  registry.clean("plugin world");
}
