// SPDX-License-Identifier: Apache-2.0
/*
 * ecm_observation: the module that reads worlds. It links the registry and
 * the simulator, not ecm_environment, and reaches each world only by its
 * name, afresh on every call: a world of a later episode may have the
 * address of an earlier one's.
 */
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/Pose.hh>

#include "SteppingCheck.hh"

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief A model's pose: x, y, z, roll, pitch, yaw, a tuple in Python.
  using Pose = std::tuple<double, double, double, double, double, double>;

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

  /// \brief Read a model's pose, between steps of its world.
  /// \param[in] _world The world's name.
  /// \param[in] _model The model's name.
  /// \return The pose, or nothing when the world or the model is not there.
  std::optional<Pose> ModelPose(const std::string &_world,
                                const std::string &_model)
  {
    CheckName(_world);
    example::SteppingCheck::Require(_world, "model_pose");
    // [snippet fetch]
    // hasWorld() writes no console line for a missing world; getECM() does.
    const ECMSingleton &registry = ECMSingleton::Instance();
    const ignition::gazebo::EntityComponentManager *ecm =
        registry.hasWorld(_world) ? registry.getECM(_world) : nullptr;
    // [snippet end]
    if (ecm == nullptr)
    {
      return std::nullopt;
    }
    const ignition::gazebo::Entity model =
        ecm->EntityByComponents(ignition::gazebo::components::Model(),
                                ignition::gazebo::components::Name(_model));
    const auto *pose =
        ecm->Component<ignition::gazebo::components::Pose>(model);
    if (pose == nullptr)
    {
      return std::nullopt;
    }
    const ignition::math::Pose3d &data = pose->Data();
    return Pose{data.Pos().X(),    data.Pos().Y(),     data.Pos().Z(),
                data.Rot().Roll(), data.Rot().Pitch(), data.Rot().Yaw()};
  }
}  // namespace

PYBIND11_MODULE(ecm_observation, _module)
{
  namespace py = pybind11;

  _module.doc() =
      "Reads worlds by name through the registry, between the steps of "
      "their environment.";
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
  _module.def("model_pose", &ModelPose, py::arg("world"), py::arg("model"),
              "The model's (x, y, z, roll, pitch, yaw), or None.");
}
