// SPDX-License-Identifier: Apache-2.0
#include "HeldActions.hh"

#include <chrono>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/components/AngularVelocity.hh>
#include <ignition/gazebo/components/AngularVelocityCmd.hh>
#include <ignition/gazebo/components/ExternalWorldWrenchCmd.hh>
#include <ignition/gazebo/components/Joint.hh>
#include <ignition/gazebo/components/JointForceCmd.hh>
#include <ignition/gazebo/components/JointPosition.hh>
#include <ignition/gazebo/components/JointVelocity.hh>
#include <ignition/gazebo/components/JointVelocityCmd.hh>
#include <ignition/gazebo/components/LinearVelocity.hh>
#include <ignition/gazebo/components/LinearVelocityCmd.hh>
#include <ignition/gazebo/components/Link.hh>
#include <ignition/gazebo/components/PoseCmd.hh>

#include "ComponentEdits.hh"
#include "WorldSnapshot.hh"

namespace components = ignition::gazebo::components;
using example::RemoveAll;
using ignition::gazebo::Entity;
using ignition::gazebo::EntityComponentManager;

namespace
{
  /// \brief The values of one command component type, by entity.
  template<typename Component>
  using Held = std::unordered_map<Entity, typename Component::Type>;

  /// \brief Take every entity's value of a command.
  /// \param[in] _ecm The world's manager.
  /// \param[out] _held The values.
  template<typename Component>
  void Take(EntityComponentManager &_ecm, Held<Component> &_held)
  {
    _held.clear();
    _ecm.Each<Component>([&](const Entity &_entity, const Component *_cmd) {
      _held[_entity] = _cmd->Data();
      return true;
    });
  }

  /// \brief Whether any entity has a component. The manager is not const:
  /// here, 5.4.0's const Each() was seen to miss a component type that no
  /// view held yet.
  /// \param[in] _ecm The world's manager.
  /// \return True when one has.
  template<typename Component>
  bool HasAny(EntityComponentManager &_ecm)
  {
    bool any = false;
    _ecm.Each<Component>([&](const Entity &, const Component *) {
      any = true;
      return false;
    });
    return any;
  }

  /// \brief Set the values taken again, where the entity still has the
  /// command.
  /// \param[in] _ecm The world's manager.
  /// \param[in] _held The values.
  template<typename Component>
  void Reapply(EntityComponentManager &_ecm, const Held<Component> &_held)
  {
    for (const auto &[entity, data] : _held)
    {
      if (auto *cmd = _ecm.Component<Component>(entity))
      {
        cmd->Data() = data;
      }
    }
  }

  /// \brief Give every entity that has Marker a default Component, unless
  /// it has one.
  /// \param[in] _ecm The world's manager.
  template<typename Marker, typename Component>
  void Ensure(EntityComponentManager &_ecm)
  {
    std::vector<Entity> missing;
    _ecm.Each<Marker>([&](const Entity &_entity, const Marker *) {
      if (_ecm.Component<Component>(_entity) == nullptr)
      {
        missing.push_back(_entity);
      }
      return true;
    });
    for (const Entity entity : missing)
    {
      _ecm.CreateComponent(entity, Component());
    }
  }
}  // namespace

namespace example
{
  /// \brief What the system holds.
  class HeldActionsPrivate
  {
  public:
    /// \brief What the next PreUpdate does.
    enum class Next
    {
      kTake,
      kReapply,
      kRestore
    };

    /// \brief The world's manager, valid while the server lives.
    EntityComponentManager *ecm = nullptr;

    /// \brief What the next PreUpdate does.
    Next next = Next::kTake;

    /// \brief Whether the call's first iteration had a pose or model
    /// velocity command, to remove after it.
    bool oneShot = false;

    /// \brief The wrenches taken, cleared by the physics system each step.
    Held<components::ExternalWorldWrenchCmd> wrenches;

    /// \brief The joint forces taken, zeroed by the physics system.
    Held<components::JointForceCmd> forces;

    /// \brief The joint velocities taken, zeroed by the physics system.
    Held<components::JointVelocityCmd> velocities;

    /// \brief The world as created.
    WorldSnapshot snapshot;

    /// \brief The simulated time of the last iteration.
    std::chrono::steady_clock::duration simTime{0};
  };
}  // namespace example

//////////////////////////////////////////////////
example::HeldActions::HeldActions()
  : dataPtr(std::make_unique<HeldActionsPrivate>())
{
}

//////////////////////////////////////////////////
example::HeldActions::~HeldActions() = default;

//////////////////////////////////////////////////
void example::HeldActions::Configure(
    const Entity &, const std::shared_ptr<const sdf::Element> &,
    EntityComponentManager &_ecm, ignition::gazebo::EventManager &)
{
  this->dataPtr->ecm = &_ecm;
  // The physics system writes a model's Pose only; it fills link
  // velocities and joint states only where the components exist.
  Ensure<components::Link, components::WorldLinearVelocity>(_ecm);
  Ensure<components::Link, components::WorldAngularVelocity>(_ecm);
  Ensure<components::Joint, components::JointPosition>(_ecm);
  Ensure<components::Joint, components::JointVelocity>(_ecm);
}

//////////////////////////////////////////////////
void example::HeldActions::PreUpdate(const ignition::gazebo::UpdateInfo &,
                                     EntityComponentManager &_ecm)
{
  HeldActionsPrivate &data = *this->dataPtr;
  switch (data.next)
  {
    case HeldActionsPrivate::Next::kTake:
      data.oneShot = HasAny<components::WorldPoseCmd>(_ecm) ||
                     HasAny<components::LinearVelocityCmd>(_ecm) ||
                     HasAny<components::AngularVelocityCmd>(_ecm);
      Take<components::ExternalWorldWrenchCmd>(_ecm, data.wrenches);
      Take<components::JointForceCmd>(_ecm, data.forces);
      Take<components::JointVelocityCmd>(_ecm, data.velocities);
      data.next = HeldActionsPrivate::Next::kReapply;
      break;
    case HeldActionsPrivate::Next::kReapply:
      // The pose and model velocity commands acted once: the physics system
      // would apply the pose again, and hold a zeroed velocity.
      if (data.oneShot)
      {
        RemoveAll<components::WorldPoseCmd>(_ecm);
        RemoveAll<components::LinearVelocityCmd>(_ecm);
        RemoveAll<components::AngularVelocityCmd>(_ecm);
        data.oneShot = false;
      }
      Reapply<components::ExternalWorldWrenchCmd>(_ecm, data.wrenches);
      Reapply<components::JointForceCmd>(_ecm, data.forces);
      Reapply<components::JointVelocityCmd>(_ecm, data.velocities);
      break;
    case HeldActionsPrivate::Next::kRestore:
      data.snapshot.Restore(_ecm);
      data.next = HeldActionsPrivate::Next::kReapply;
      break;
  }
}

//////////////////////////////////////////////////
void example::HeldActions::PostUpdate(const ignition::gazebo::UpdateInfo &_info,
                                      const EntityComponentManager &_ecm)
{
  this->dataPtr->simTime = _info.simTime;
  if (!this->dataPtr->snapshot.Recorded())
  {
    this->dataPtr->snapshot.Record(_ecm);
  }
}

//////////////////////////////////////////////////
void example::HeldActions::BeginCall()
{
  this->dataPtr->next = HeldActionsPrivate::Next::kTake;
}

//////////////////////////////////////////////////
void example::HeldActions::EndCall()
{
  HeldActionsPrivate &data = *this->dataPtr;
  if (data.ecm != nullptr)
  {
    WorldSnapshot::RemoveCommands(*data.ecm);
    // DART keeps a joint that had a velocity command a servo, held at zero
    // velocity, until a force is set: a zero force at the next step frees it.
    for (const auto &[joint, velocity] : data.velocities)
    {
      if (data.ecm->HasEntity(joint))
      {
        example::Put<components::JointForceCmd>(
            *data.ecm, joint, std::vector<double>(velocity.size(), 0.0));
      }
    }
  }
  data.wrenches.clear();
  data.forces.clear();
  data.velocities.clear();
}

//////////////////////////////////////////////////
void example::HeldActions::RestoreNext()
{
  if (!this->dataPtr->snapshot.Recorded())
  {
    throw std::logic_error("reset: the world was never recorded");
  }
  this->dataPtr->next = HeldActionsPrivate::Next::kRestore;
}

//////////////////////////////////////////////////
bool example::HeldActions::Recorded() const
{
  return this->dataPtr->snapshot.Recorded();
}

//////////////////////////////////////////////////
double example::HeldActions::SimTime() const
{
  return std::chrono::duration<double>(this->dataPtr->simTime).count();
}
