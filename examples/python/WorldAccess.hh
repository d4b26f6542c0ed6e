// SPDX-License-Identifier: Apache-2.0
/*
 * One world reached through the registry by its name, to read its models
 * and to give them the commands that Ignition Gazebo 5.4.0's physics system
 * reads, between steps of its environment.
 */
#ifndef EXAMPLES_PYTHON_WORLDACCESS_HH_
#define EXAMPLES_PYTHON_WORLDACCESS_HH_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <ignition/gazebo/Entity.hh>
#include <ignition/gazebo/EntityComponentManager.hh>

namespace example
{
  /// \brief A world's manager, looked up afresh by name. Reads give nothing
  /// where the world or the entity is missing; actions throw
  /// std::out_of_range there, and std::invalid_argument for a value that
  /// is not finite.
  class WorldAccess
  {
  public:
    /// \brief x, y, z, roll, pitch, yaw.
    using Pose = std::array<double, 6>;

    /// \brief x, y, z.
    using Vector = std::array<double, 3>;

    /// \brief Look the world up.
    /// \param[in] _world The world's name.
    explicit WorldAccess(const std::string &_world);

    /// \brief A model's pose in the world.
    /// \param[in] _model The model's name.
    /// \return The pose, or nothing.
    std::optional<Pose> ModelPose(const std::string &_model) const;

    /// \brief A model's canonical link's linear and angular velocity in the
    /// world frame. The component is created where missing: the physics
    /// system fills it from the next step on, and this read gives nothing.
    /// \param[in] _model The model's name.
    /// \return The two velocities, or nothing.
    std::optional<std::pair<Vector, Vector>> ModelVelocity(
        const std::string &_model);

    /// \brief A joint's position and velocity along its first axis, created
    /// where missing as ModelVelocity() does.
    /// \param[in] _model The model's name.
    /// \param[in] _joint The joint's name in the model.
    /// \return The two, or nothing.
    std::optional<std::pair<double, double>> JointState(
        const std::string &_model, const std::string &_joint);

    /// \brief The world's manager's address and entity count: a reset in
    /// place keeps the one and must not grow the other.
    /// \return The two, or nothing.
    std::optional<std::pair<std::uintptr_t, std::size_t>> Manager() const;

    /// \brief Move a top-level model, at the next step only.
    /// \param[in] _model The model's name.
    /// \param[in] _pose The pose in the world.
    void SetModelPose(const std::string &_model, const Pose &_pose);

    /// \brief Give a top-level model a velocity at the next step only; it
    /// then moves freely.
    /// \param[in] _model The model's name.
    /// \param[in] _linear The linear velocity, in the world frame.
    /// \param[in] _angular The angular velocity, in the world frame.
    void SetModelVelocity(const std::string &_model, const Vector &_linear,
                          const Vector &_angular);

    /// \brief Push a link at its origin, for every step of the next step()
    /// call.
    /// \param[in] _model The model's name.
    /// \param[in] _link The link's name in the model.
    /// \param[in] _force The force in the world frame, in newtons.
    /// \param[in] _torque The torque in the world frame, in newton metres.
    void ApplyLinkWrench(const std::string &_model, const std::string &_link,
                         const Vector &_force, const Vector &_torque);

    /// \brief Drive a joint's first axis with a force, for every step of the
    /// next step() call.
    /// \param[in] _model The model's name.
    /// \param[in] _joint The joint's name in the model.
    /// \param[in] _force The force or torque.
    void SetJointForce(const std::string &_model, const std::string &_joint,
                       double _force);

    /// \brief Drive a joint's first axis at a velocity, for every step of
    /// the next step() call.
    /// \param[in] _model The model's name.
    /// \param[in] _joint The joint's name in the model.
    /// \param[in] _velocity The velocity.
    void SetJointVelocity(const std::string &_model, const std::string &_joint,
                          double _velocity);

    /// \brief Set a joint's first axis to a position and velocity, at the
    /// next step only.
    /// \param[in] _model The model's name.
    /// \param[in] _joint The joint's name in the model.
    /// \param[in] _position The position.
    /// \param[in] _velocity The velocity.
    void ResetJoint(const std::string &_model, const std::string &_joint,
                    double _position, double _velocity);

  private:
    /// \brief A model by name.
    /// \param[in] _model The model's name.
    /// \return The model, or kNullEntity, also where there is no world.
    ignition::gazebo::Entity FindModel(const std::string &_model) const;

    /// \brief A model's link or joint by name.
    /// \param[in] _model The model, or kNullEntity.
    /// \param[in] _child The child's name; empty for the canonical link.
    /// \param[in] _joint True for a joint, false for a link.
    /// \return The child, or kNullEntity.
    ignition::gazebo::Entity FindChild(ignition::gazebo::Entity _model,
                                       const std::string &_child,
                                       bool _joint) const;

    /// \brief A model, or its link or joint, for an action.
    /// \param[in] _model The model's name.
    /// \param[in] _child The child's name; empty for the model itself.
    /// \param[in] _joint True for a joint, false for a link.
    /// \return The entity.
    /// \throws std::out_of_range when the world, the model or the child is
    /// missing.
    ignition::gazebo::Entity Require(const std::string &_model,
                                     const std::string &_child = "",
                                     bool _joint = false) const;

    /// \brief The world's name.
    std::string world;

    /// \brief The world's manager; null when the registry holds no world of
    /// that name.
    ignition::gazebo::EntityComponentManager *ecm = nullptr;
  };
}  // namespace example

#endif
