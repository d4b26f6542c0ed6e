// SPDX-License-Identifier: Apache-2.0
/*
 * The host's own world system, added with Server::AddSystem: it tells the
 * host when a model appears and when the simulator stops.
 */
#ifndef EXAMPLES_HOST_WORLDWATCHER_HH_
#define EXAMPLES_HOST_WORLDWATCHER_HH_

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <ignition/common/Event.hh>
#include <ignition/gazebo/System.hh>

namespace example
{
  /// \brief Records the step at which each model is first seen in
  /// PreUpdate, and whether the world's stop event came.
  class WorldWatcher : public ignition::gazebo::System,
                       public ignition::gazebo::ISystemConfigure,
                       public ignition::gazebo::ISystemPreUpdate
  {
  public:
    /// \brief Connect to the world's stop event.
    /// \param[in] _entity The world (unused).
    /// \param[in] _sdf The system's element (unused).
    /// \param[in] _ecm The world's entity-component manager (unused).
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity &_entity,
                   const std::shared_ptr<const sdf::Element> &_sdf,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override;

    /// \brief Record the models created since the last step.
    /// \param[in] _info The step.
    /// \param[in] _ecm The world's entity-component manager.
    void PreUpdate(const ignition::gazebo::UpdateInfo &_info,
                   ignition::gazebo::EntityComponentManager &_ecm) override;

    /// \brief Tell the step at which PreUpdate first saw a model. Call it
    /// between runs: PreUpdate writes on the simulation thread.
    /// \param[in] _model The model's name.
    /// \return The step, or nothing when it was never seen.
    std::optional<uint64_t> FirstSeen(const std::string &_model) const;

    /// \brief Tell whether the world's stop event came, from a signal
    /// handler or from the server's destruction.
    /// \return True once it came.
    bool Stopped() const;

  private:
    /// \brief The step at which each model was first seen.
    std::map<std::string, uint64_t> firstSeen;

    /// \brief Set by the stop event, which may run inside a signal
    /// handler: it sets this flag and does nothing else.
    std::atomic<bool> stopped{false};

    /// \brief The connection to the stop event. Ignition Common clears it
    /// when the event goes with the event manager.
    ignition::common::ConnectionPtr stopConnection;
  };
}  // namespace example

#endif
