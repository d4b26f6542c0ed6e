// SPDX-License-Identifier: Apache-2.0
#include "TraceSystem.hh"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>

#include <sdf/Element.hh>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/EventManager.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>

#include "support/EcmWatch.hh"

namespace
{
  /// \brief Append a line to the trace file; every system of the process
  /// writes through here.
  /// \param[in] _line The line.
  void Record(const std::string &_line)
  {
    static std::mutex mutex;
    const char *path = std::getenv("ECMSINGLETON_TRACE_FILE");
    if (path == nullptr)
    {
      return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    std::ofstream(path, std::ios::app) << _line << std::endl;
  }

  /// \brief An event that an EventManager creates at its first connection
  /// and destroys with itself; it signals its connections as it goes.
  class ManagerDestroyed
    : public ignition::common::EventT<void(), class ManagerDestroyedTag>
  {
  public:
    /// \brief Tell the connections that the manager is being destroyed.
    ~ManagerDestroyed() override
    {
      this->Signal();
    }
  };
}  // namespace

//////////////////////////////////////////////////
travine::test::TraceSystem::~TraceSystem()
{
  if (!this->prefix.empty())
  {
    Record(this->prefix + " destroyed");
  }
}

//////////////////////////////////////////////////
void travine::test::TraceSystem::Configure(
    const ignition::gazebo::Entity &_entity,
    const std::shared_ptr<const sdf::Element> &_sdf,
    ignition::gazebo::EntityComponentManager &_ecm,
    ignition::gazebo::EventManager &_eventMgr)
{
  const auto *name =
      _ecm.Component<ignition::gazebo::components::Name>(_entity);
  const std::string world = name != nullptr ? name->Data() : "?";
  const std::string label =
      _sdf != nullptr ? _sdf->Get<std::string>("label") : "no-sdf";
  this->prefix = world + " " + label;
  Record(this->prefix + " configure");
  const std::string line = this->prefix + " stop";
  this->stopConn = _eventMgr.Connect<ignition::gazebo::events::Stop>(
      [line] { Record(line); });
  // The first tracing system of a world watches its managers.
  if (_ecm.Component<EcmWatch>(ignition::gazebo::worldEntity(_ecm)) == nullptr)
  {
    WatchEcm(_ecm, [world] { Record(world + " ecm destroyed"); });
    this->managerConn = _eventMgr.Connect<ManagerDestroyed>(
        [world] { Record(world + " eventmanager destroyed"); });
  }
}

//////////////////////////////////////////////////
void travine::test::TraceSystem::PreUpdate(
    const ignition::gazebo::UpdateInfo &_info,
    ignition::gazebo::EntityComponentManager & /*_ecm*/)
{
  Record(this->prefix + (_info.paused ? " paused-step " : " step ") +
         std::to_string(_info.iterations));
}

IGNITION_ADD_PLUGIN(travine::test::TraceSystem, ignition::gazebo::System,
                    travine::test::TraceSystem::ISystemConfigure,
                    travine::test::TraceSystem::ISystemPreUpdate)
