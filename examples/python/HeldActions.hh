// SPDX-License-Identifier: Apache-2.0
/*
 * The Python example's own system, added to each environment's server with
 * Server::AddSystem: it holds the actions set between two step() calls for
 * every iteration of the next call, and runs the world's side of a reset.
 */
#ifndef EXAMPLES_PYTHON_HELDACTIONS_HH_
#define EXAMPLES_PYTHON_HELDACTIONS_HH_

#include <memory>

#include <ignition/gazebo/System.hh>

namespace example
{
  class HeldActionsPrivate;

  /// \brief Holds the wrench, joint force and joint velocity commands found
  /// at the first iteration of a step() call for all its iterations, since
  /// the physics system clears them after each; removes the pose and model
  /// velocity commands after that first iteration, since the physics system
  /// would apply them again. Records the world once, after the paused
  /// iteration that follows its addition, and restores it on request.
  class HeldActions : public ignition::gazebo::System,
                      public ignition::gazebo::ISystemConfigure,
                      public ignition::gazebo::ISystemPreUpdate,
                      public ignition::gazebo::ISystemPostUpdate
  {
  public:
    /// \brief A system with nothing held.
    HeldActions();

    /// \brief Free what the system holds.
    ~HeldActions() override;

    /// \brief Keep the world's manager, and give every link and joint the
    /// velocity and position components that the physics system fills only
    /// where they exist.
    /// \param[in] _entity The world.
    /// \param[in] _sdf The world's SDF.
    /// \param[in] _ecm The world's manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity &_entity,
                   const std::shared_ptr<const sdf::Element> &_sdf,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override;

    /// \brief Take the actions at a call's first iteration, re-apply them at
    /// the others; or restore the world when asked.
    /// \param[in] _info The iteration.
    /// \param[in] _ecm The world's manager.
    void PreUpdate(const ignition::gazebo::UpdateInfo &_info,
                   ignition::gazebo::EntityComponentManager &_ecm) override;

    /// \brief Note the simulated time, and record the world once.
    /// \param[in] _info The iteration.
    /// \param[in] _ecm The world's manager.
    void PostUpdate(
        const ignition::gazebo::UpdateInfo &_info,
        const ignition::gazebo::EntityComponentManager &_ecm) override;

    /// \brief Before a call that runs the server: its first iteration takes
    /// the actions set since the last call.
    void BeginCall();

    /// \brief After such a call, between iterations: remove every command,
    /// so that the world is free unless new actions are set. A joint that
    /// had a velocity command gets a zero force command instead, which
    /// frees it at the next step.
    void EndCall();

    /// \brief Make the next iteration, paused, restore the recorded world
    /// instead of taking actions.
    /// \throws std::logic_error when nothing was recorded yet.
    void RestoreNext();

    /// \brief Whether the world was recorded.
    /// \return True after the first iteration's PostUpdate.
    bool Recorded() const;

    /// \brief The simulated time of the last iteration.
    /// \return Seconds.
    double SimTime() const;

  private:
    /// \brief Private data.
    std::unique_ptr<HeldActionsPrivate> dataPtr;
  };
}  // namespace example

#endif
