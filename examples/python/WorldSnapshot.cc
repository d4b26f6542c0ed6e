// SPDX-License-Identifier: Apache-2.0
#include "WorldSnapshot.hh"

#include "ComponentEdits.hh"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/AngularVelocityCmd.hh>
#include <ignition/gazebo/components/ExternalWorldWrenchCmd.hh>
#include <ignition/gazebo/components/Joint.hh>
#include <ignition/gazebo/components/JointForceCmd.hh>
#include <ignition/gazebo/components/JointPosition.hh>
#include <ignition/gazebo/components/JointPositionReset.hh>
#include <ignition/gazebo/components/JointVelocity.hh>
#include <ignition/gazebo/components/JointVelocityCmd.hh>
#include <ignition/gazebo/components/JointVelocityReset.hh>
#include <ignition/gazebo/components/LinearVelocityCmd.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/ParentEntity.hh>
#include <ignition/gazebo/components/Pose.hh>
#include <ignition/gazebo/components/PoseCmd.hh>
#include <ignition/gazebo/components/Static.hh>

namespace components = ignition::gazebo::components;
using example::Put;
using example::RemoveAll;
using ignition::gazebo::Entity;
using ignition::gazebo::EntityComponentManager;

namespace example
{
  /// \brief What a snapshot recorded.
  class WorldSnapshotPrivate
  {
  public:
    /// \brief Each top-level model's pose.
    std::unordered_map<Entity, ignition::math::Pose3d> poses;

    /// \brief The top-level models that are not static: the ones a velocity
    /// command stops.
    std::unordered_set<Entity> moving;

    /// \brief Each joint's positions and velocities, one per axis.
    std::unordered_map<Entity,
                       std::pair<std::vector<double>, std::vector<double>>>
        joints;
  };
}  // namespace example

//////////////////////////////////////////////////
example::WorldSnapshot::WorldSnapshot() = default;

//////////////////////////////////////////////////
example::WorldSnapshot::~WorldSnapshot() = default;

//////////////////////////////////////////////////
bool example::WorldSnapshot::Recorded() const
{
  // Restore reads dataPtr without checking it, so a caller needs this to be true first.
  return this->dataPtr != nullptr;
}

//////////////////////////////////////////////////
void example::WorldSnapshot::Record(const EntityComponentManager &_ecm)
{
  // The data is built apart and moved in at the end, so a second Record replaces the earlier
  // snapshot whole.
  auto data = std::make_unique<WorldSnapshotPrivate>();
  const Entity world = ignition::gazebo::worldEntity(_ecm);
  // Each visits only entities holding all three components, so a model with no Pose component is
  // not recorded.
  _ecm.Each<components::Model, components::ParentEntity, components::Pose>(
      [&](const Entity &_model, const components::Model *,
          const components::ParentEntity *_parent,
          const components::Pose *_pose) {
        // Only models whose parent is the world are kept; nested models move with the model that
        // holds them.
        if (_parent->Data() == world)
        {
          data->poses[_model] = _pose->Data();
          const auto *isStatic = _ecm.Component<components::Static>(_model);
          // A model with no Static component counts as moving.
          if (isStatic == nullptr || !isStatic->Data())
          {
            data->moving.insert(_model);
          }
        }
        return true;
      });
  // A joint that lacks a JointPosition or JointVelocity component is skipped, and Restore leaves
  // its state as it finds it.
  _ecm.Each<components::Joint, components::JointPosition,
            components::JointVelocity>(
      [&](const Entity &_joint, const components::Joint *,
          const components::JointPosition *_position,
          const components::JointVelocity *_velocity) {
        data->joints[_joint] = {_position->Data(), _velocity->Data()};
        return true;
      });
  this->dataPtr = std::move(data);
}

//////////////////////////////////////////////////
void example::WorldSnapshot::Restore(EntityComponentManager &_ecm) const
{
  // Commands still pending from actions are cleared first, so they cannot act in the iteration
  // that restores the world.
  RemoveCommands(_ecm);
  const Entity world = ignition::gazebo::worldEntity(_ecm);
  std::vector<Entity> created;
  _ecm.Each<components::Model, components::ParentEntity>(
      [&](const Entity &_model, const components::Model *,
          const components::ParentEntity *_parent) {
        // A top-level model the snapshot does not know was added after Record; it is collected
        // here and removed once the walk is over.
        if (_parent->Data() == world && this->dataPtr->poses.count(_model) == 0)
        {
          created.push_back(_model);
        }
        return true;
      });
  for (const Entity model : created)
  {
    // The removal is only requested here; the manager carries it out at a later update.
    _ecm.RequestRemoveEntity(model);
  }
  for (const auto &[model, pose] : this->dataPtr->poses)
  {
    // An entity removed since Record is skipped, since a command put on it would have nothing to
    // act on.
    if (_ecm.HasEntity(model))
    {
      Put<components::WorldPoseCmd>(_ecm, model, pose);
    }
  }
  // A velocity command sets the model's velocity once per iteration, paused
  // or not: zero here, removed before the next real step.
  for (const Entity model : this->dataPtr->moving)
  {
    if (_ecm.HasEntity(model))
    {
      Put<components::LinearVelocityCmd>(_ecm, model,
                                         ignition::math::Vector3d::Zero);
      Put<components::AngularVelocityCmd>(_ecm, model,
                                          ignition::math::Vector3d::Zero);
    }
  }
  for (const auto &[joint, state] : this->dataPtr->joints)
  {
    if (_ecm.HasEntity(joint))
    {
      // The reset components carry one value per axis, as Record read them; a joint with two axes
      // gets two positions and two velocities.
      Put<components::JointPositionReset>(_ecm, joint, state.first);
      Put<components::JointVelocityReset>(_ecm, joint, state.second);
      // A zero force puts a joint that had a velocity command back under
      // force control: DART keeps it a servo, held still, until then.
      Put<components::JointForceCmd>(
          _ecm, joint, std::vector<double>(state.first.size(), 0.0));
    }
  }
}

//////////////////////////////////////////////////
void example::WorldSnapshot::RemoveCommands(EntityComponentManager &_ecm)
{
  // Each call strips that component type from every entity that holds it, so all eight command
  // types, including the ones actions give between steps, are gone afterwards.
  RemoveAll<components::WorldPoseCmd>(_ecm);
  RemoveAll<components::LinearVelocityCmd>(_ecm);
  RemoveAll<components::AngularVelocityCmd>(_ecm);
  RemoveAll<components::ExternalWorldWrenchCmd>(_ecm);
  RemoveAll<components::JointForceCmd>(_ecm);
  RemoveAll<components::JointVelocityCmd>(_ecm);
  RemoveAll<components::JointPositionReset>(_ecm);
  RemoveAll<components::JointVelocityReset>(_ecm);
}
