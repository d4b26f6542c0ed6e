// SPDX-License-Identifier: Apache-2.0
#include "WorldWatcher.hh"

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/components/Model.hh>
#include <ignition/gazebo/components/Name.hh>

//////////////////////////////////////////////////
void example::WorldWatcher::Configure(
    const ignition::gazebo::Entity & /*_entity*/,
    const std::shared_ptr<const sdf::Element> & /*_sdf*/,
    ignition::gazebo::EntityComponentManager & /*_ecm*/,
    ignition::gazebo::EventManager &_eventMgr)
{
  // The build fails unless atomic<bool> is lock-free, because the stop callback may run inside a
  // signal handler and must only set this flag.
  static_assert(std::atomic<bool>::is_always_lock_free,
                "the stop flag is set inside a signal handler");
  // [snippet stop]
  this->stopConnection = _eventMgr.Connect<ignition::gazebo::events::Stop>(
      [this] { this->stopped = true; });
  // [snippet end]
}

//////////////////////////////////////////////////
void example::WorldWatcher::PreUpdate(
    const ignition::gazebo::UpdateInfo &_info,
    ignition::gazebo::EntityComponentManager &_ecm)
{
  // EachNew visits only the entities created since the previous update that have both a Model and
  // a Name, so each model is reported in the first step that holds it.
  _ecm.EachNew<ignition::gazebo::components::Model,
               ignition::gazebo::components::Name>(
      [this, &_info](const ignition::gazebo::Entity &,
                     const ignition::gazebo::components::Model *,
                     const ignition::gazebo::components::Name *_name) {
        // emplace keeps an existing entry, so a name seen again later keeps its first step.
        this->firstSeen.emplace(_name->Data(), _info.iterations);
        // Returning true keeps the visit going over the remaining new models.
        return true;
      });
}

//////////////////////////////////////////////////
std::optional<uint64_t> example::WorldWatcher::FirstSeen(
    const std::string &_model) const
{
  const auto seen = this->firstSeen.find(_model);
  if (seen == this->firstSeen.end())
  {
    // nullopt is returned when PreUpdate never recorded the name.
    return std::nullopt;
  }
  return seen->second;
}

//////////////////////////////////////////////////
bool example::WorldWatcher::Stopped() const
{
  return this->stopped;
}
