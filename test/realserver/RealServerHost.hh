// SPDX-License-Identifier: Apache-2.0
/*
 * A host of the tests' own for Ignition Gazebo 5's real server: it runs a
 * world from an SDF string, adds to it an observer system that records the
 * world's managers and steps and watches the ECM's destruction, and loads
 * the consumer example with Ignition Plugin's Loader.
 */
#ifndef TEST_REALSERVER_REALSERVERHOST_HH_
#define TEST_REALSERVER_REALSERVERHOST_HH_

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <ignition/gazebo/Server.hh>
#include <ignition/plugin/Loader.hh>

#include "WorldFinder.hh"

namespace travine
{
  namespace test
  {
    /// \brief The example system's <plugin> element.
    extern const char kExampleSystem[];

    /// \brief What the host saw of one world.
    struct WorldRecord
    {
      /// \brief The world's name.
      std::string name;

      /// \brief Registry lookups the world's thread makes at each step,
      /// so that a signal is likely to land inside one.
      int lookupsPerStep = 0;

      /// \brief The world's managers, as the server gave them to systems.
      ignition::gazebo::EntityComponentManager *ecm = nullptr;

      /// \brief The world's event manager.
      ignition::gazebo::EventManager *eventMgr = nullptr;

      /// \brief The steps the world has taken.
      std::atomic<int> steps{0};

      /// \brief Whether the world's thread is in its lookups of a step.
      std::atomic<bool> inLookups{false};

      /// \brief Whether the world's ECM has been destroyed.
      std::atomic<bool> ecmDestroyed{false};

      /// \brief Whether the registry still held this world's managers as
      /// its ECM was destroyed.
      std::atomic<bool> heldAtDestruction{false};
    };

    /// \brief Give this process what every process that starts a real
    /// server needs before its first console line: a home of its own, a
    /// transport partition of its own on the loopback address, and an
    /// absolute console log folder.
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

    /// \brief Wait until a condition holds.
    /// \param[in] _condition The condition.
    /// \return False when it did not hold within seconds.
    bool WaitUntil(const std::function<bool()> &_condition);

    /// \brief Wait until a world has taken some steps.
    /// \param[in] _record The world.
    /// \param[in] _steps The steps to wait for.
    /// \return False when it did not take them within seconds.
    bool WaitForSteps(const WorldRecord &_record, int _steps);

    /// \brief Ask the server-control service of this process's partition
    /// to stop the server.
    /// \return Whether the service answered.
    bool RequestStop();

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
