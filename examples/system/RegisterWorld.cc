// SPDX-License-Identifier: Apache-2.0
#include "RegisterWorld.hh"

#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>
#include <travine/plugins/gazebo/ECMSingleton.hh>

using travine::plugins::gazebo::ECMSingleton;

//////////////////////////////////////////////////
void example::RegisterWorld::Configure(
    const ignition::gazebo::Entity &_entity,
    const std::shared_ptr<const sdf::Element> & /*_sdf*/,
    ignition::gazebo::EntityComponentManager &_ecm,
    ignition::gazebo::EventManager &_eventMgr)
{
  const auto *name =
      _ecm.Component<ignition::gazebo::components::Name>(_entity);
  if (name == nullptr ||
      !ECMSingleton::Instance().storePtrs(&_ecm, &_eventMgr, name->Data()))
  {
    return;
  }
  this->worldName = name->Data();
  this->stopConnection = _eventMgr.Connect<ignition::gazebo::events::Stop>(
      [this]() { this->Forget(); });
}

//////////////////////////////////////////////////
example::RegisterWorld::~RegisterWorld()
{
  this->Forget();
}

//////////////////////////////////////////////////
void example::RegisterWorld::Forget()
{
  if (!this->worldName.empty())
  {
    ECMSingleton::Instance().clean(this->worldName);
    this->worldName.clear();
  }
}

IGNITION_ADD_PLUGIN(example::RegisterWorld, ignition::gazebo::System,
                    ignition::gazebo::ISystemConfigure)
