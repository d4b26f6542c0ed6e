// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's host. It stands in for the simulator's server: it owns the
 * managers of its worlds and loads a producer and a consumer plugin with
 * Ignition Plugin's Loader, which opens each library with
 * dlopen(RTLD_LAZY | RTLD_LOCAL) as the simulator does. The host does not
 * link the registry: the plugins reach it through their own dependency on
 * libECMSingleton.so.
 *
 * It drives the plugins through travine::demo::WorldSystem and exits
 * non-zero when any answer is not the expected one.
 */
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include <ignition/common/Console.hh>
#include <ignition/plugin/Loader.hh>

#include "WorldSystem.hh"

// The host owns the managers, so it needs the classes themselves; here they
// are empty stand-ins in the simulator's namespace layout.
namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief Stand-in for the simulator's entity-component manager.
      class EntityComponentManager
      {
      };

      /// \brief Stand-in for the simulator's event manager.
      class EventManager
      {
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

using ignition::plugin::Loader;
using ignition::plugin::PluginPtr;
using travine::demo::WorldSystem;

namespace
{
  /// \brief One world of the host.
  struct World
  {
    /// \brief The world's name.
    std::string name;

    /// \brief The world's entity-component manager.
    ignition::gazebo::EntityComponentManager ecm;

    /// \brief The world's event manager.
    ignition::gazebo::EventManager eventMgr;
  };

  /// \brief The producer's plugin name: Ignition Plugin names a plugin
  /// after its class.
  const char *const kProducer = "travine::demo::Producer";

  /// \brief The consumer's plugin name.
  const char *const kConsumer = "travine::demo::Consumer";

  /// \brief Load a plugin library and print the plugins it registered.
  /// \param[in] _loader The loader.
  /// \param[in] _path The library's file.
  void Load(Loader &_loader, const std::string &_path)
  {
    std::cout << "  " << _path << ":";
    for (const std::string &name : _loader.LoadLib(_path))
    {
      std::cout << " " << name;
    }
    std::cout << std::endl;
  }

  /// \brief Create a system from a loaded library.
  /// \param[in] _loader The loader.
  /// \param[in] _name The plugin's name.
  /// \return The plugin; it lives until its last copy is released.
  PluginPtr Instantiate(const Loader &_loader, const std::string &_name)
  {
    PluginPtr plugin = _loader.Instantiate(_name);
    if (!plugin || !plugin->HasInterface<WorldSystem>())
    {
      throw std::runtime_error("no plugin " + _name + " with a WorldSystem");
    }
    return plugin;
  }

  /// \brief Print a step's title.
  /// \param[in] _title The title.
  void Step(const std::string &_title)
  {
    std::cout << std::endl << _title << std::endl;
  }

  /// \brief Configure a system for a world and check its answer.
  /// \param[in] _system The system.
  /// \param[in] _world The world.
  /// \param[in] _expected The answer expected.
  /// \return Whether the answer was the expected one.
  bool Configure(const PluginPtr &_system, World &_world, bool _expected)
  {
    const bool answer = _system->QueryInterface<WorldSystem>()->Configure(
        _world.name, _world.ecm, _world.eventMgr);
    if (answer != _expected)
    {
      std::cout << "  <-- NOT AS EXPECTED: Configure(\"" << _world.name
                << "\") answered " << (answer ? "true" : "false") << std::endl;
    }
    return answer == _expected;
  }

  /// \brief Forget a library, once no plugin from it is alive.
  /// \param[in] _loader The loader.
  /// \param[in] _path The library's file.
  /// \return Whether the loader had the library.
  bool Forget(Loader &_loader, const std::string &_path)
  {
    const bool forgotten = _loader.ForgetLibrary(_path);
    std::cout << (forgotten ? "  forgot " : "  <-- NOT AS EXPECTED: no ")
              << _path << std::endl;
    return forgotten;
  }

  /// \brief Run the demo.
  /// \return Whether every answer was the expected one.
  bool RunDemo()
  {
    World shapes{"shapes", {}, {}};
    World warehouse{"warehouse", {}, {}};
    World garden{"garden", {}, {}};
    World secondShapes{"shapes", {}, {}};

    std::cout << "ECMSingleton demo: two plugins share worlds through one "
                 "registry."
              << std::endl
              << "The host owns worlds \"shapes\", \"warehouse\" and "
                 "\"garden\" and loads, with"
              << std::endl
              << "ignition::plugin::Loader:" << std::endl;
    Loader loader;
    Load(loader, DEMO_PRODUCER_LIBRARY);
    Load(loader, DEMO_CONSUMER_LIBRARY);

    bool ok = true;
    PluginPtr producer = Instantiate(loader, kProducer);
    PluginPtr consumer = Instantiate(loader, kConsumer);

    Step("1. The producer is configured for \"shapes\" and \"warehouse\".");
    ok &= Configure(producer, shapes, true);
    ok &= Configure(producer, warehouse, true);

    Step("2. The consumer is configured for both and fetches them by name.");
    ok &= Configure(consumer, shapes, true);
    ok &= Configure(consumer, warehouse, true);

    ignition::common::Console::SetVerbosity(4);
    Step(
        "3. Console verbosity 4. Refused: a second world named \"shapes\" "
        "has a producer\n   of its own, which stores under a taken name. "
        "The first registration stays;\n   released, the second producer "
        "cleans nothing, since it stored nothing.");
    {
      const PluginPtr second = Instantiate(loader, kProducer);
      ok &= Configure(second, secondShapes, false);
    }
    ok &= Configure(consumer, shapes, true);

    Step(
        "4. Refused: the consumer looks for \"garden\", which no producer "
        "stored.");
    ok &= Configure(consumer, garden, false);

    Step(
        "5. Refused: \"garden\" stops; the producer cleans a name that is "
        "not stored.");
    producer->QueryInterface<WorldSystem>()->Stop(garden.name);

    Step(
        "6. The producer is released and cleans its worlds; the consumer "
        "finds none.");
    producer = nullptr;
    ok &= Configure(consumer, shapes, false);
    ok &= Configure(consumer, warehouse, false);

    Step(
        "7. The consumer is released and both libraries are forgotten; "
        "loaded again,\n   the consumer finds the registry empty.");
    consumer = nullptr;
    ok &= Forget(loader, DEMO_PRODUCER_LIBRARY);
    ok &= Forget(loader, DEMO_CONSUMER_LIBRARY);
    Load(loader, DEMO_CONSUMER_LIBRARY);
    consumer = Instantiate(loader, kConsumer);
    ok &= Configure(consumer, shapes, false);
    consumer = nullptr;
    ok &= Forget(loader, DEMO_CONSUMER_LIBRARY);

    std::cout << std::endl
              << (ok ? "Every answer was the expected one."
                     : "Some answers were not the expected ones.")
              << std::endl;
    return ok;
  }
}  // namespace

//////////////////////////////////////////////////
int main()
{
  try
  {
    return RunDemo() ? 0 : 1;
  }
  catch (const std::exception &_e)
  {
    std::cerr << "demo: " << _e.what() << std::endl;
    return 1;
  }
}
