// SPDX-License-Identifier: Apache-2.0
#include "realserver/RealServerHost.hh"

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <ignition/msgs/boolean.pb.h>
#include <ignition/msgs/server_control.pb.h>
#include <ignition/common/Console.hh>
#include <ignition/common/Filesystem.hh>
#include <ignition/common/Util.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/transport/Node.hh>

#include "support/EcmWatch.hh"

using travine::plugins::gazebo::ECMSingleton;

const char travine::test::kExampleSystem[] =
    R"(<plugin filename="libregister_world.so" name="example::RegisterWorld"/>)";

namespace
{
  /// \brief Record whether the registry still held a world's managers.
  /// \param[in,out] _record The world's record.
  void RecordDestruction(travine::test::WorldRecord &_record)
  {
    const ECMSingleton &registry = ECMSingleton::Instance();
    _record.heldAtDestruction = registry.hasWorld(_record.name) &&
                                registry.getECM(_record.name) == _record.ecm;
    _record.ecmDestroyed = true;
  }

  /// \brief Records the world's managers and steps, and puts the watch on
  /// the world entity.
  class Observer : public ignition::gazebo::System,
                   public ignition::gazebo::ISystemConfigure,
                   public ignition::gazebo::ISystemPreUpdate
  {
  public:
    /// \brief Observe a world.
    /// \param[in] _record The world's record.
    explicit Observer(travine::test::WorldRecord &_record) : record(_record)
    {
    }

    /// \brief Record the managers and put the watch on the world entity.
    /// \param[in] _ecm The world's entity-component manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity & /*_entity*/,
                   const std::shared_ptr<const sdf::Element> & /*_sdf*/,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override
    {
      this->record.ecm = &_ecm;
      this->record.eventMgr = &_eventMgr;
      travine::test::WatchEcm(
          _ecm, [&record = this->record] { RecordDestruction(record); });
    }

    /// \brief Count the step, and look the world up as asked.
    /// \param[in] _info The step (unused).
    /// \param[in] _ecm The world's manager (unused).
    void PreUpdate(const ignition::gazebo::UpdateInfo & /*_info*/,
                   ignition::gazebo::EntityComponentManager & /*_ecm*/) override
    {
      // hasWorld() takes the registry's lock like every lookup, and writes
      // no console line when another thread's stop has just removed the
      // world.
      const ECMSingleton &registry = ECMSingleton::Instance();
      this->record.inLookups = this->record.lookupsPerStep > 0;
      for (int lookup = 0; lookup < this->record.lookupsPerStep; ++lookup)
      {
        static_cast<void>(registry.hasWorld(this->record.name));
      }
      this->record.inLookups = false;
      ++this->record.steps;
    }

  private:
    /// \brief The world's record.
    travine::test::WorldRecord &record;
  };
}  // namespace

//////////////////////////////////////////////////
void travine::test::PrepareProcess()
{
  const std::string id = std::to_string(getpid());
  const std::string home = ignition::common::joinPaths(PROCESS_HOMES, id);
  const std::string logs = ignition::common::joinPaths(home, "log");
  if (!ignition::common::createDirectories(
          ignition::common::joinPaths(home, ".ignition")) ||
      !ignition::common::createDirectories(logs))
  {
    throw std::runtime_error("cannot create the home " + home);
  }
  ignition::common::setenv("HOME", home);
  ignition::common::setenv("IGN_IP", "127.0.0.1");
  ignition::common::setenv("IGN_PARTITION", "ecmsingleton-test-" + id);
  ignition::common::setenv("IGN_GAZEBO_SYSTEM_PLUGIN_PATH", SYSTEM_PLUGIN_DIR);
  ignLogInit(logs, "server_console.log");
}

//////////////////////////////////////////////////
std::string travine::test::WorldSdf(const std::string &_world,
                                    const std::string &_content)
{
  return R"(<?xml version="1.0"?><sdf version="1.6"><world name=")" + _world +
         "\">" + _content + "</world></sdf>";
}

//////////////////////////////////////////////////
std::unique_ptr<ignition::gazebo::Server> travine::test::StartServer(
    const std::string &_sdf, WorldRecord &_record)
{
  ignition::gazebo::ServerConfig config;
  config.SetSdfString(_sdf);
  auto server = std::make_unique<ignition::gazebo::Server>(config);
  server->AddSystem(std::make_shared<Observer>(_record));
  return server;
}

//////////////////////////////////////////////////
bool travine::test::WaitUntil(const std::function<bool()> &_condition)
{
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!_condition())
  {
    if (std::chrono::steady_clock::now() > deadline)
    {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

//////////////////////////////////////////////////
bool travine::test::WaitForSteps(const WorldRecord &_record, int _steps)
{
  return WaitUntil([&_record, _steps] { return _record.steps >= _steps; });
}

//////////////////////////////////////////////////
bool travine::test::RequestStop()
{
  ignition::transport::Node node;
  ignition::msgs::ServerControl request;
  request.set_stop(true);
  ignition::msgs::Boolean reply;
  bool result = false;
  return node.Request("/server_control", request, 5000, reply, result) &&
         result;
}

//////////////////////////////////////////////////
travine::test::Consumer::Consumer()
{
  this->loader.LoadLib(CONSUMER_PLUGIN);
  this->plugin = this->loader.Instantiate("example::WorldFinderPlugin");
}

//////////////////////////////////////////////////
const example::WorldFinder &travine::test::Consumer::Finder() const
{
  const auto *finder =
      this->plugin ? this->plugin->QueryInterface<example::WorldFinder>()
                   : nullptr;
  if (finder == nullptr)
  {
    throw std::runtime_error("no example::WorldFinder in " CONSUMER_PLUGIN);
  }
  return *finder;
}
