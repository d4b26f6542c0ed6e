// SPDX-License-Identifier: Apache-2.0
#include "RegistryBinding.hh"

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <ignition/common/Console.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/SdfEntityCreator.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/PhysicsEnginePlugin.hh>
#include <ignition/gazebo/components/Pose.hh>
#include <ignition/plugin/Register.hh>
#include <sdf/Root.hh>

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Fetch a world's entity-component manager.
  /// \param[in] _world The world's name.
  /// \return The manager, or null when the world is not stored.
  ignition::gazebo::EntityComponentManager *Ecm(const std::string &_world)
  {
    // [snippet fetch]
    // hasWorld() writes no console line for a missing world; getECM() does.
    const ECMSingleton &registry = ECMSingleton::Instance();
    return registry.hasWorld(_world) ? registry.getECM(_world) : nullptr;
    // [snippet end]
  }
}  // namespace

//////////////////////////////////////////////////
bool example::RegistryBinding::HasWorld(const std::string &_world) const
{
  return ECMSingleton::Instance().hasWorld(_world);
}

//////////////////////////////////////////////////
std::optional<ignition::math::Pose3d> example::RegistryBinding::ModelPose(
    const std::string &_world, const std::string &_model) const
{
  const ignition::gazebo::EntityComponentManager *ecm = Ecm(_world);
  if (ecm == nullptr)
  {
    return std::nullopt;
  }
  const ignition::gazebo::Entity model =
      ecm->EntityByComponents(ignition::gazebo::components::Model(),
                              ignition::gazebo::components::Name(_model));
  const auto *pose = ecm->Component<ignition::gazebo::components::Pose>(model);
  if (pose == nullptr)
  {
    return std::nullopt;
  }
  return pose->Data();
}

//////////////////////////////////////////////////
std::string example::RegistryBinding::PhysicsEngine(
    const std::string &_world) const
{
  const ignition::gazebo::EntityComponentManager *ecm = Ecm(_world);
  if (ecm == nullptr)
  {
    return "";
  }
  // The physics system sets it on the world entity in its Configure.
  const auto *engine =
      ecm->Component<ignition::gazebo::components::PhysicsEnginePlugin>(
          ignition::gazebo::worldEntity(*ecm));
  return engine == nullptr ? "" : engine->Data();
}

//////////////////////////////////////////////////
bool example::RegistryBinding::SpawnModel(const std::string &_world,
                                          const std::string &_sdf)
{
  ignition::gazebo::EntityComponentManager *ecm = Ecm(_world);
  ignition::gazebo::EventManager *eventMgr =
      ecm == nullptr ? nullptr
                     : ECMSingleton::Instance().getEventManager(_world);
  if (eventMgr == nullptr)
  {
    return false;
  }
  sdf::Root root;
  const sdf::Errors errors = root.LoadSdfString(_sdf);
  if (!errors.empty() || root.Model() == nullptr)
  {
    ignerr << "SpawnModel: the SDF holds no valid model" << std::endl;
    return false;
  }
  // The creator also loads the model's own <plugin> elements, through the
  // world's event manager.
  ignition::gazebo::SdfEntityCreator creator(*ecm, *eventMgr);
  const ignition::gazebo::Entity model = creator.CreateEntities(root.Model());
  creator.SetParent(model, ignition::gazebo::worldEntity(*ecm));
  return true;
}

IGNITION_ADD_PLUGIN(example::RegistryBinding, example::WorldBinding)
