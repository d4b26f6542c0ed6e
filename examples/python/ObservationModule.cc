// SPDX-License-Identifier: Apache-2.0
/*
 * ecm_observation: the module that reads worlds and acts on them. It links
 * the registry and the simulator, not ecm_environment, and reaches each
 * world only by its name, afresh on every call: a world of a later episode
 * may have the address of an earlier one's.
 */
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include "SteppingCheck.hh"
#include "WorldAccess.hh"

using example::WorldAccess;
using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Refuse the empty name, which the registry takes as "the one
  /// world it holds", whichever that is.
  /// \param[in] _world The world's name.
  /// \throws std::invalid_argument for the empty name.
  void CheckName(const std::string &_world)
  {
    if (_world.empty())
    {
      throw std::invalid_argument("world is empty");
    }
  }

  /// \brief Reach a world for one call, on a thread that may use it.
  /// \param[in] _world The world's name.
  /// \param[in] _call The call, for the message of a refusal.
  /// \return The world, which may be missing.
  /// \throws std::invalid_argument for the empty name, std::runtime_error
  /// while the world steps on another thread or in the background.
  WorldAccess Access(const std::string &_world, const char *_call)
  {
    CheckName(_world);
    example::SteppingCheck::Require(_world, _call);
    return WorldAccess(_world);
  }

  /// \brief The tuple form of fixed-size values, as the docs give them
  /// (pybind11 makes lists of arrays).
  /// \param[in] _values The values.
  /// \return The tuple.
  template<std::size_t N>
  pybind11::tuple Tuple(const std::array<double, N> &_values)
  {
    pybind11::tuple tuple(N);
    for (std::size_t i = 0; i < N; ++i)
    {
      tuple[i] = _values[i];
    }
    return tuple;
  }

  /// \brief Add the reads to the module.
  /// \param[in] _module The module.
  void AddReads(pybind11::module_ &_module)
  {
    namespace py = pybind11;
    _module.def(
        "model_pose",
        [](const std::string &_world, const std::string &_model) {
          const auto pose = Access(_world, "model_pose").ModelPose(_model);
          return pose ? py::object(Tuple(*pose)) : py::object(py::none());
        },
        py::arg("world"), py::arg("model"),
        "The model's (x, y, z, roll, pitch, yaw) in the world, or None.");
    _module.def(
        "model_velocity",
        [](const std::string &_world, const std::string &_model) {
          const auto velocity =
              Access(_world, "model_velocity").ModelVelocity(_model);
          return velocity ? py::object(py::make_tuple(Tuple(velocity->first),
                                                      Tuple(velocity->second)))
                          : py::object(py::none());
        },
        py::arg("world"), py::arg("model"),
        "((vx, vy, vz), (wx, wy, wz)): the model's canonical link's linear "
        "and angular velocity in the world frame, or None. Where the world "
        "lacks the components, the first call creates them and gives None.");
    _module.def(
        "joint_state",
        [](const std::string &_world, const std::string &_model,
           const std::string &_joint) {
          return Access(_world, "joint_state").JointState(_model, _joint);
        },
        py::arg("world"), py::arg("model"), py::arg("joint"),
        "(position, velocity) of the joint's first axis, or None; created "
        "where missing as model_velocity does.");
    _module.def(
        "world_manager",
        [](const std::string &_world) {
          return Access(_world, "world_manager").Manager();
        },
        py::arg("world"),
        "(address, entity count) of the world's manager, or None: a reset "
        "in place keeps the one and does not grow the other.");
  }

  /// \brief Add the actions to the module.
  /// \param[in] _module The module.
  void AddActions(pybind11::module_ &_module)
  {
    namespace py = pybind11;
    const WorldAccess::Vector zero{0.0, 0.0, 0.0};
    _module.def(
        "set_model_pose",
        [](const std::string &_world, const std::string &_model,
           const WorldAccess::Pose &_pose) {
          Access(_world, "set_model_pose").SetModelPose(_model, _pose);
        },
        py::arg("world"), py::arg("model"), py::arg("pose"),
        "Move a top-level model to (x, y, z, roll, pitch, yaw) at the next "
        "step; its velocity is kept.");
    _module.def(
        "set_model_velocity",
        [](const std::string &_world, const std::string &_model,
           const WorldAccess::Vector &_linear,
           const WorldAccess::Vector &_angular) {
          Access(_world, "set_model_velocity")
              .SetModelVelocity(_model, _linear, _angular);
        },
        py::arg("world"), py::arg("model"), py::arg("linear"),
        py::arg("angular") = zero,
        "Give a top-level model these world-frame velocities at the next "
        "step; it then moves freely.");
    _module.def(
        "apply_link_wrench",
        [](const std::string &_world, const std::string &_model,
           const std::string &_link, const WorldAccess::Vector &_force,
           const WorldAccess::Vector &_torque) {
          Access(_world, "apply_link_wrench")
              .ApplyLinkWrench(_model, _link, _force, _torque);
        },
        py::arg("world"), py::arg("model"), py::arg("link"), py::arg("force"),
        py::arg("torque") = zero,
        "Push the link at its origin with a world-frame force and torque, "
        "at every step of the next step() call.");
    _module.def(
        "set_joint_force",
        [](const std::string &_world, const std::string &_model,
           const std::string &_joint, double _force) {
          Access(_world, "set_joint_force")
              .SetJointForce(_model, _joint, _force);
        },
        py::arg("world"), py::arg("model"), py::arg("joint"), py::arg("force"),
        "Drive the joint's first axis with a force or torque at every step "
        "of the next step() call.");
    _module.def(
        "set_joint_velocity",
        [](const std::string &_world, const std::string &_model,
           const std::string &_joint, double _velocity) {
          Access(_world, "set_joint_velocity")
              .SetJointVelocity(_model, _joint, _velocity);
        },
        py::arg("world"), py::arg("model"), py::arg("joint"),
        py::arg("velocity"),
        "Drive the joint's first axis at a velocity at every step of the "
        "next step() call.");
    _module.def(
        "reset_joint",
        [](const std::string &_world, const std::string &_model,
           const std::string &_joint, double _position, double _velocity) {
          Access(_world, "reset_joint")
              .ResetJoint(_model, _joint, _position, _velocity);
        },
        py::arg("world"), py::arg("model"), py::arg("joint"),
        py::arg("position"), py::arg("velocity") = 0.0,
        "Set the joint's first axis to a position and velocity at the next "
        "step.");
  }
}  // namespace

PYBIND11_MODULE(ecm_observation, _module)
{
  namespace py = pybind11;

  _module.doc() =
      "Reads worlds by name through the registry and gives their models "
      "commands, between the steps of their environment. A missing world, "
      "model, link or joint gives None for a read and LookupError for an "
      "action; a value that is not finite, ValueError.";
  // A missing world or entity is a failed lookup, not an index.
  py::register_local_exception_translator([](std::exception_ptr _error) {
    try
    {
      if (_error)
      {
        std::rethrow_exception(_error);
      }
    }
    catch (const std::out_of_range &_lookup)
    {
      PyErr_SetString(PyExc_LookupError, _lookup.what());
    }
  });
  _module.def(
      "has_world",
      [](const std::string &_world) {
        CheckName(_world);
        return ECMSingleton::Instance().hasWorld(_world);
      },
      py::arg("world"), "Whether the registry holds the world.");
  _module.def(
      "world_names", [] { return ECMSingleton::Instance().worldNames(); },
      "The names of the worlds the registry holds.");
  AddReads(_module);
  AddActions(_module);
}
