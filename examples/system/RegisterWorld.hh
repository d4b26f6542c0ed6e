// SPDX-License-Identifier: Apache-2.0
/*
 * A world system that makes its world's managers reachable by name from
 * any module of the simulator's process, through the registry.
 *
 * Add it to a world's SDF, or to one of its models, and put the library's
 * folder on IGN_GAZEBO_SYSTEM_PLUGIN_PATH:
 *   <plugin filename="libregister_world.so" name="example::RegisterWorld"/>
 */
#ifndef EXAMPLES_SYSTEM_REGISTERWORLD_HH_
#define EXAMPLES_SYSTEM_REGISTERWORLD_HH_

#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>

#include <ignition/common/Event.hh>
#include <ignition/gazebo/System.hh>

namespace example
{
  /// \brief Stores its world's managers under the world's name while the
  /// world runs, and removes them when the world stops.
  ///
  /// The simulator destroys a world's ECM first, then its EventManager,
  /// then its systems: by the time this system's destructor runs, the
  /// managers it stored are gone. It therefore removes its entry on
  /// events::Stop, which the server emits on every world before it
  /// destroys any of them.
  ///
  /// The stop event may come more than once, from several threads at
  /// once, and after SIGINT or SIGTERM from inside Ignition Common's signal
  /// handler, where the registry, which locks and allocates, must not be
  /// called. A stop in the handler is left alone: the server's destruction
  /// emits the stop event again, in normal context, before any manager
  /// goes.
  class RegisterWorld : public ignition::gazebo::System,
                        public ignition::gazebo::ISystemConfigure
  {
  public:
    /// \brief Store the world's managers and connect to the world's stop.
    /// A store the registry refuses (a world of that name already stored,
    /// by another server of the process) leaves the entry to the world
    /// that holds it.
    /// \param[in] _entity The world, or the model whose <plugin> this is.
    /// \param[in] _sdf The system's <plugin> element (unused).
    /// \param[in] _ecm The world's entity-component manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity &_entity,
                   const std::shared_ptr<const sdf::Element> &_sdf,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override;

    /// \brief Remove the entry if no stop removed it: in Gazebo 5 that
    /// happens only when every stop came where the system left the registry
    /// alone (see OnStop), and by now the world's managers are gone. The
    /// connection to the stop event is released here, never in its own
    /// callback.
    ~RegisterWorld() override;

  private:
    /// \brief On the world's stop: remove the entry, unless the stop may
    /// run inside a signal handler.
    void OnStop();

    /// \brief Whether the calling thread may be inside the handler of a
    /// stop signal: a handler installed with signal() runs with its own
    /// signal blocked. A blocked signal is known to be blocked on purpose
    /// only on the thread that ran Configure, where it was blocked then.
    /// Reads the thread's signal mask only, which is safe in a handler.
    /// \return True when a stop signal is blocked otherwise.
    bool MayBeInSignalHandler() const;

    /// \brief Remove the world's entry, if this system still holds it;
    /// exactly once, however many threads call it together.
    void Forget();

    /// \brief The name this system stored, fixed once Configure stored it.
    std::string worldName;

    /// \brief Whether this system holds the entry of worldName.
    std::atomic<bool> held{false};

    /// \brief The thread that ran Configure.
    pthread_t configureThread{};

    /// \brief The stop signals blocked on that thread at Configure: a host
    /// that blocks them there on purpose stops the server from there too.
    unsigned int signalsBlockedAtConfigure = 0;

    /// \brief The connection to the world's events::Stop.
    ignition::common::ConnectionPtr stopConnection;
  };
}  // namespace example

#endif
