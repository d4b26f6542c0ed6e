// SPDX-License-Identifier: Apache-2.0
#include "WorldAccess.hh"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <ignition/gazebo/components/AngularVelocity.hh>
#include <ignition/gazebo/components/AngularVelocityCmd.hh>
#include <ignition/gazebo/components/CanonicalLink.hh>
#include <ignition/gazebo/components/ExternalWorldWrenchCmd.hh>
#include <ignition/gazebo/components/Joint.hh>
#include <ignition/gazebo/components/JointForceCmd.hh>
#include <ignition/gazebo/components/JointPosition.hh>
#include <ignition/gazebo/components/JointPositionReset.hh>
#include <ignition/gazebo/components/JointVelocity.hh>
#include <ignition/gazebo/components/JointVelocityCmd.hh>
#include <ignition/gazebo/components/JointVelocityReset.hh>
#include <ignition/gazebo/components/LinearVelocity.hh>
#include <ignition/gazebo/components/LinearVelocityCmd.hh>
#include <ignition/gazebo/components/Link.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/ParentEntity.hh>
#include <ignition/gazebo/components/Pose.hh>
#include <ignition/gazebo/components/PoseCmd.hh>
#include <ignition/msgs/Utility.hh>

#include "ComponentEdits.hh"

namespace components = ignition::gazebo::components;
using example::WorldAccess;
using ignition::gazebo::Entity;
using ignition::gazebo::kNullEntity;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Refuse a value that is not finite.
  /// \param[in] _values The values.
  /// \throws std::invalid_argument for NaN or an infinity.
  void CheckFinite(std::initializer_list<double> _values)
  {
    // Every caller checks its values before looking up any entity, so a NaN or infinite value
    // fails this way even when the world or model is missing.
    for (const double value : _values)
    {
      if (!std::isfinite(value))
      {
        throw std::invalid_argument("not a finite number");
      }
    }
  }

  /// \brief A vector of the simulator's math, checked.
  /// \param[in] _values x, y, z.
  /// \return The vector.
  ignition::math::Vector3d Vector3(const WorldAccess::Vector &_values)
  {
    // For example {1.0, NaN, 0.0} throws here before any vector is built.
    CheckFinite({_values[0], _values[1], _values[2]});
    return {_values[0], _values[1], _values[2]};
  }

  /// \brief The array form of a vector.
  /// \param[in] _vector The vector.
  /// \return x, y, z.
  WorldAccess::Vector Array(const ignition::math::Vector3d &_vector)
  {
    return {_vector.X(), _vector.Y(), _vector.Z()};
  }
}  // namespace

//////////////////////////////////////////////////
WorldAccess::WorldAccess(const std::string &_world) : world(_world)
{
  // [snippet fetch]
  // hasWorld() writes no console line for a missing world; getECM() does.
  const ECMSingleton &registry = ECMSingleton::Instance();
  // A missing world leaves ecm null; the reads then fail through FindModel's null check or
  // Manager's, and the actions fail through Require's.
  this->ecm = registry.hasWorld(_world) ? registry.getECM(_world) : nullptr;
  // [snippet end]
}

//////////////////////////////////////////////////
Entity WorldAccess::FindModel(const std::string &_model) const
{
  // This null check is what lets every read run on a missing world: the kNullEntity it gives
  // becomes nullopt in the reads and out_of_range in Require.
  if (this->ecm == nullptr)
  {
    return kNullEntity;
  }
  return this->ecm->EntityByComponents(components::Model(),
                                       components::Name(_model));
}

//////////////////////////////////////////////////
Entity WorldAccess::FindChild(Entity _model, const std::string &_child,
                              bool _joint) const
{
  // FindChild itself never checks ecm; this return covers a missing world too, since FindModel
  // gives kNullEntity whenever ecm is null.
  if (_model == kNullEntity)
  {
    return kNullEntity;
  }
  if (_joint)
  {
    return this->ecm->EntityByComponents(components::ParentEntity(_model),
                                         components::Name(_child),
                                         components::Joint());
  }
  // An empty child name selects the model's canonical link; ModelVelocity relies on this by
  // passing "".
  if (_child.empty())
  {
    return this->ecm->EntityByComponents(components::ParentEntity(_model),
                                         components::CanonicalLink());
  }
  return this->ecm->EntityByComponents(components::ParentEntity(_model),
                                       components::Name(_child),
                                       components::Link());
}

//////////////////////////////////////////////////
Entity WorldAccess::Require(const std::string &_model,
                            const std::string &_child, bool _joint) const
{
  // Every failure here is std::out_of_range, which the module's exception translator turns into
  // LookupError.
  if (this->ecm == nullptr)
  {
    throw std::out_of_range("no world \"" + this->world + "\"");
  }
  const Entity model = this->FindModel(_model);
  if (model == kNullEntity)
  {
    throw std::out_of_range("no model \"" + _model + "\" in the world \"" +
                            this->world + "\"");
  }
  // An empty child name asks for the model itself, which is how the model-level actions call this
  // with the model name alone.
  if (_child.empty())
  {
    return model;
  }
  const Entity child = this->FindChild(model, _child, _joint);
  if (child == kNullEntity)
  {
    throw std::out_of_range(std::string("no ") + (_joint ? "joint" : "link") +
                            " \"" + _child + "\" in the model \"" + _model +
                            "\"");
  }
  return child;
}

//////////////////////////////////////////////////
std::optional<WorldAccess::Pose> WorldAccess::ModelPose(
    const std::string &_model) const
{
  const Entity model = this->FindModel(_model);
  const auto *pose = model == kNullEntity
                         ? nullptr
                         : this->ecm->Component<components::Pose>(model);
  // A model without a Pose component is reported like an unknown one: nullopt.
  if (pose == nullptr)
  {
    return std::nullopt;
  }
  const ignition::math::Pose3d &data = pose->Data();
  // The rotation is given as roll, pitch and yaw taken from the pose's quaternion, in radians.
  return Pose{data.Pos().X(),    data.Pos().Y(),     data.Pos().Z(),
              data.Rot().Roll(), data.Rot().Pitch(), data.Rot().Yaw()};
}

//////////////////////////////////////////////////
std::optional<std::pair<WorldAccess::Vector, WorldAccess::Vector>>
WorldAccess::ModelVelocity(const std::string &_model)
{
  // A missing world, model or canonical link all end up as kNullEntity here, so each gives
  // nullopt.
  const Entity link = this->FindChild(this->FindModel(_model), "", false);
  if (link == kNullEntity)
  {
    return std::nullopt;
  }
  const auto *linear =
      this->ecm->Component<components::WorldLinearVelocity>(link);
  const auto *angular =
      this->ecm->Component<components::WorldAngularVelocity>(link);
  // Creating both components when either is missing lets later steps fill them, so the first read
  // gives nullopt and reads after a step give values.
  if (linear == nullptr || angular == nullptr)
  {
    // 5.4.0's physics system fills them only where they exist.
    this->ecm->CreateComponent(link, components::WorldLinearVelocity());
    this->ecm->CreateComponent(link, components::WorldAngularVelocity());
    return std::nullopt;
  }
  return std::make_pair(Array(linear->Data()), Array(angular->Data()));
}

//////////////////////////////////////////////////
std::optional<std::pair<double, double>> WorldAccess::JointState(
    const std::string &_model, const std::string &_joint)
{
  const Entity joint = this->FindChild(this->FindModel(_model), _joint, true);
  if (joint == kNullEntity)
  {
    return std::nullopt;
  }
  const auto *position = this->ecm->Component<components::JointPosition>(joint);
  const auto *velocity = this->ecm->Component<components::JointVelocity>(joint);
  if (position == nullptr || velocity == nullptr)
  {
    // As for link velocities: filled from the next step on.
    this->ecm->CreateComponent(joint, components::JointPosition());
    this->ecm->CreateComponent(joint, components::JointVelocity());
    return std::nullopt;
  }
  // Components created empty above stay empty until filled, so a read before a step still gives
  // nullopt rather than indexing an empty vector.
  if (position->Data().empty() || velocity->Data().empty())
  {
    return std::nullopt;
  }
  // Only the first axis is reported, as index 0 of each vector.
  return std::make_pair(position->Data()[0], velocity->Data()[0]);
}

//////////////////////////////////////////////////
std::optional<std::pair<std::uintptr_t, std::size_t>> WorldAccess::Manager()
    const
{
  if (this->ecm == nullptr)
  {
    return std::nullopt;
  }
  // The manager's address and entity count are returned together so that a caller can compare them
  // before and after a reset: same address means the same manager, and an unchanged count means no
  // entities were added.
  return std::make_pair(reinterpret_cast<std::uintptr_t>(this->ecm),
                        this->ecm->EntityCount());
}

//////////////////////////////////////////////////
void WorldAccess::SetModelPose(const std::string &_model, const Pose &_pose)
{
  // All six values are checked before the model is looked up.
  CheckFinite({_pose[0], _pose[1], _pose[2], _pose[3], _pose[4], _pose[5]});
  // Require throws for a missing world or model, so the command below is only written for an
  // existing model.
  const Entity model = this->Require(_model);
  // [snippet pose]
  example::Put<components::WorldPoseCmd>(
      *this->ecm, model,
      ignition::math::Pose3d(_pose[0], _pose[1], _pose[2], _pose[3], _pose[4],
                             _pose[5]));
  // [snippet end]
}

//////////////////////////////////////////////////
void WorldAccess::SetModelVelocity(const std::string &_model,
                                   const Vector &_linear,
                                   const Vector &_angular)
{
  const ignition::math::Vector3d linear = Vector3(_linear);
  const ignition::math::Vector3d angular = Vector3(_angular);
  const Entity model = this->Require(_model);
  // 5.4.0 takes the commands in the model's frame.
  const auto *pose = this->ecm->Component<components::Pose>(model);
  // Rotating by the inverse of the model's orientation turns world-frame vectors into the model's
  // frame; with the model yawed by 90 degrees, world (1, 0, 0) becomes (0, -1, 0). Without a Pose
  // component the identity is used and the vectors pass unchanged.
  const ignition::math::Quaterniond toModel =
      pose ? pose->Data().Rot().Inverse() : ignition::math::Quaterniond();
  example::Put<components::LinearVelocityCmd>(*this->ecm, model,
                                              toModel * linear);
  example::Put<components::AngularVelocityCmd>(*this->ecm, model,
                                               toModel * angular);
}

//////////////////////////////////////////////////
void WorldAccess::ApplyLinkWrench(const std::string &_model,
                                  const std::string &_link,
                                  const Vector &_force, const Vector &_torque)
{
  // Both vectors are checked before the link is looked up, so a bad value fails even for a missing
  // link.
  const ignition::math::Vector3d force = Vector3(_force);
  const ignition::math::Vector3d torque = Vector3(_torque);
  const Entity link = this->Require(_model, _link, false);
  // [snippet wrench]
  ignition::msgs::Wrench wrench;
  // The checked vectors are copied into the message's force and torque fields, which the wrench
  // command then carries.
  ignition::msgs::Set(wrench.mutable_force(), force);
  ignition::msgs::Set(wrench.mutable_torque(), torque);
  example::Put<components::ExternalWorldWrenchCmd>(*this->ecm, link, wrench);
  // [snippet end]
}

//////////////////////////////////////////////////
void WorldAccess::SetJointForce(const std::string &_model,
                                const std::string &_joint, double _force)
{
  CheckFinite({_force});
  // The braces build a one-element vector: the force goes to the joint's first axis only.
  example::Put<components::JointForceCmd>(
      *this->ecm, this->Require(_model, _joint, true), {_force});
}

//////////////////////////////////////////////////
void WorldAccess::SetJointVelocity(const std::string &_model,
                                   const std::string &_joint, double _velocity)
{
  CheckFinite({_velocity});
  // As with the force, a one-element vector commands the first axis only.
  example::Put<components::JointVelocityCmd>(
      *this->ecm, this->Require(_model, _joint, true), {_velocity});
}

//////////////////////////////////////////////////
void WorldAccess::ResetJoint(const std::string &_model,
                             const std::string &_joint, double _position,
                             double _velocity)
{
  // Both values are checked before the joint is looked up.
  CheckFinite({_position, _velocity});
  const Entity joint = this->Require(_model, _joint, true);
  // Position and velocity are both written, so a reset always sets the velocity too; the module's
  // default for it is zero.
  example::Put<components::JointPositionReset>(*this->ecm, joint, {_position});
  example::Put<components::JointVelocityReset>(*this->ecm, joint, {_velocity});
}
