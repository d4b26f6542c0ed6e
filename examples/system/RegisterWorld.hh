// SPDX-License-Identifier: Apache-2.0
/*
 * A world system that makes its world's managers reachable by name from
 * any module of the simulator's process, through the registry.
 *
 * Add it to a world's SDF and put the library on
 * IGN_GAZEBO_SYSTEM_PLUGIN_PATH:
 *   <plugin filename="libregister_world.so" name="example::RegisterWorld"/>
 */
#ifndef EXAMPLES_SYSTEM_REGISTERWORLD_HH_
#define EXAMPLES_SYSTEM_REGISTERWORLD_HH_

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
  class RegisterWorld : public ignition::gazebo::System,
                        public ignition::gazebo::ISystemConfigure
  {
  public:
    /// \brief Store the world's managers and connect to the world's stop.
    /// A store the registry refuses (a second world of a name already
    /// stored) leaves the entry to the world that holds it.
    /// \param[in] _entity The world entity.
    /// \param[in] _sdf The system's <plugin> element (unused).
    /// \param[in] _ecm The world's entity-component manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity &_entity,
                   const std::shared_ptr<const sdf::Element> &_sdf,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override;

    /// \brief Remove the entry if the world never stopped. The connection
    /// to the stop event is released here, never in its own callback.
    ~RegisterWorld() override;

  private:
    /// \brief Remove the world's entry, if this system still holds one.
    void Forget();

    /// \brief The name this system stored, or empty when it holds none.
    std::string worldName;

    /// \brief The connection to the world's events::Stop.
    ignition::common::ConnectionPtr stopConnection;
  };
}  // namespace example

#endif
