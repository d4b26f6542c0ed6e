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
#include <ignition/gazebo/components/Component.hh>
#include <ignition/gazebo/components/Factory.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>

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

  /// \brief Data of a component on the world entity: its last copy goes
  /// inside ~EntityComponentManager, and records that.
  class EcmWatch
  {
  public:
    /// \brief Watch a world's ECM.
    /// \param[in] _world The world's name.
    explicit EcmWatch(std::string _world) : world(std::move(_world))
    {
    }

    /// \brief Record the ECM's destruction.
    ~EcmWatch()
    {
      Record(this->world + " ecm destroyed");
    }

    EcmWatch(const EcmWatch &) = delete;
    EcmWatch &operator=(const EcmWatch &) = delete;

  private:
    /// \brief The world's name.
    std::string world;
  };

  /// \brief The component that holds the watch; its copies share it.
  using EcmWatchComponent =
      ignition::gazebo::components::Component<std::shared_ptr<EcmWatch>,
                                              class EcmWatchTag>;
  IGN_GAZEBO_REGISTER_COMPONENT("travine_test.components.EcmWatch",
                                EcmWatchComponent)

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
  if (_ecm.Component<EcmWatchComponent>(_entity) == nullptr)
  {
    _ecm.CreateComponent(_entity,
                         EcmWatchComponent(std::make_shared<EcmWatch>(world)));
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
