// SPDX-License-Identifier: Apache-2.0
/*
 * A host of the tests' own for Ignition Gazebo 5's real server: it runs
 * worlds from an SDF string, adds to each an observer system that records
 * the world's managers and steps and judges the registry once the world's
 * ECM is gone, and loads the consumer example with Ignition Plugin's
 * Loader.
 */
#ifndef TEST_SUPPORT_REALSERVERHOST_HH_
#define TEST_SUPPORT_REALSERVERHOST_HH_

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <ignition/common/Event.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <ignition/gazebo/Server.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/plugin/Loader.hh>

#include "WorldFinder.hh"

namespace travine
{
  namespace test
  {
    /// \brief The producer's module: the ECMProvider system, loaded by
    /// absolute path so that no other copy on the simulator's search path
    /// stands in for it, or the module that the environment variable
    /// ECMSINGLETON_TEST_PRODUCER names (a faulty producer the tests must
    /// catch).
    /// \return The module's path.
    std::string ProducerFile();

    /// \brief The producer's system: the one that
    /// ECMSINGLETON_TEST_PRODUCER_NAME names, by default the provider's, or
    /// travine::test::Producer in a faulty module.
    /// \return The system's plugin name.
    std::string ProducerName();

    /// \brief The producer's <plugin> element: its module and its system;
    /// where ECMSINGLETON_TEST_PRODUCER_REPORT names a file (a must-fail
    /// run), followed by the witness's, which appends to that file whether
    /// the registry then holds the world.
    /// \return The element, or the two.
    std::string Producer();

    /// \brief What the host saw of one world.
    struct WorldRecord
    {
      /// \brief The world's name.
      std::string name;

      /// \brief Registry lookups the world's thread makes at each step,
      /// so that a signal is likely to land inside one.
      int lookupsPerStep = 0;

      /// \brief Models to spawn while the world runs, each an SDF <model>
      /// element.
      std::vector<std::string> spawn;

      /// \brief The step at which to spawn them, from a system's PreUpdate
      /// with the simulator's SdfEntityCreator.
      int spawnAtStep = 3;

      /// \brief The world's managers, as the server gave them to systems.
      ignition::gazebo::EntityComponentManager *ecm = nullptr;

      /// \brief The world's event manager.
      ignition::gazebo::EventManager *eventMgr = nullptr;

      /// \brief The steps the world has taken.
      std::atomic<int> steps{0};

      /// \brief Whether the world's thread is in its lookups of a step.
      std::atomic<bool> inLookups{false};

      /// \brief Whether the world's ECM has been destroyed: set as the
      /// world's event manager is destroyed, right after the ECM.
      std::atomic<bool> ecmDestroyed{false};

      /// \brief Whether the registry still held this world's ECM once the
      /// ECM was destroyed.
      std::atomic<bool> heldAtDestruction{false};

      /// \brief The world's models, counted at each step.
      std::atomic<int> models{0};

      /// \brief A connection to an event of the tests' own on the world's
      /// event manager, whose destructor clears it and so runs the
      /// verdict; kept until then.
      ignition::common::ConnectionPtr watch;
    };

    /// \brief Give this process what every process that starts a real
    /// server needs before its first console line: a home of its own, a
    /// transport partition of its own on the loopback address, a port of
    /// its own for the profiler of Ignition Common, an absolute console
    /// log folder, and a stack printed when it crashes.
    void PrepareProcess();

    /// \brief An SDF document of one world.
    /// \param[in] _world The world's name.
    /// \param[in] _content The world's elements.
    /// \return The document.
    std::string WorldSdf(const std::string &_world,
                         const std::string &_content);

    /// \brief Create a server for a world and add the observer to it.
    /// \param[in] _sdf The world's SDF document.
    /// \param[in,out] _record Where the observer records the world; it
    /// must outlive the server.
    /// \return The server, not yet running.
    std::unique_ptr<ignition::gazebo::Server> StartServer(
        const std::string &_sdf, WorldRecord &_record);

    /// \brief Create a server for several worlds and add an observer to
    /// each.
    /// \param[in] _sdf The worlds' SDF document.
    /// \param[in,out] _records One record per world, in the document's
    /// order; they must outlive the server.
    /// \return The server, not yet running.
    std::unique_ptr<ignition::gazebo::Server> StartServer(
        const std::string &_sdf, const std::vector<WorldRecord *> &_records);

    /// \brief Create a server from a configuration and add an observer to
    /// each world.
    /// \param[in] _config The server's configuration.
    /// \param[in,out] _records One record per world, in the document's
    /// order; they must outlive the server.
    /// \return The server, not yet running.
    std::unique_ptr<ignition::gazebo::Server> StartServer(
        const ignition::gazebo::ServerConfig &_config,
        const std::vector<WorldRecord *> &_records);

    /// \brief An SDF model that carries the producer, static, with one
    /// link.
    /// \param[in] _name The model's name.
    /// \return The <model> element.
    std::string ProducerModel(const std::string &_name);

    /// \brief Wait until a condition holds, however long it takes: the
    /// test's time limit ends a wait that never ends.
    /// \param[in] _condition The condition.
    void WaitUntil(const std::function<bool()> &_condition);

    /// \brief Wait until a world has taken some steps, however long it
    /// takes.
    /// \param[in] _record The world.
    /// \param[in] _steps The steps to wait for.
    void WaitForSteps(const WorldRecord &_record, int _steps);

    /// \brief Ask the server-control service of this process's partition
    /// to stop the server, from another process, until it answers: a
    /// request made inside the process would run the service's callback on
    /// the calling thread.
    void RequestStop();

    /// \brief The consumer example, loaded with Ignition Plugin's Loader.
    class Consumer
    {
    public:
      /// \brief Load the consumer example.
      Consumer();

      /// \brief The consumer's interface.
      /// \return The interface; the test fails without one.
      const example::WorldFinder &Finder() const;

    private:
      /// \brief The loader, which keeps the library loaded.
      ignition::plugin::Loader loader;

      /// \brief The plugin's instance.
      ignition::plugin::PluginPtr plugin;
    };
  }  // namespace test
}  // namespace travine

#endif
