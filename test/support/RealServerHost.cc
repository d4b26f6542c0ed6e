// SPDX-License-Identifier: Apache-2.0
#include "support/RealServerHost.hh"

#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <ignition/common/Console.hh>
#include <ignition/common/Filesystem.hh>
#include <ignition/common/Util.hh>
#include <ignition/gazebo/SdfEntityCreator.hh>
#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Model.hh>
#include <sdf/Root.hh>

#include "support/CrashReport.hh"
#include "support/EcmWatch.hh"

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief The event of the tests' own that holds the verdict.
  using ManagersGone = ignition::common::EventT<void(), struct ManagersGoneTag>;

  /// \brief Record whether the registry still held a world's managers.
  /// \param[in,out] _record The world's record.
  void RecordDestruction(travine::test::WorldRecord &_record)
  {
    const ECMSingleton &registry = ECMSingleton::Instance();
    _record.heldAtDestruction = registry.hasWorld(_record.name) &&
                                registry.getECM(_record.name) == _record.ecm;
    _record.ecmDestroyed = true;
  }

  /// \brief Spawn a model in a running world, as the user-commands system
  /// does: entities created from SDF, with the world as their parent.
  /// \param[in] _modelSdf The <model> element.
  /// \param[in] _ecm The world's entity-component manager.
  /// \param[in] _eventMgr The world's event manager.
  void Spawn(const std::string &_modelSdf,
             ignition::gazebo::EntityComponentManager &_ecm,
             ignition::gazebo::EventManager &_eventMgr)
  {
    sdf::Root root;
    const sdf::Errors errors = root.LoadSdfString(
        R"(<?xml version="1.0"?><sdf version="1.6">)" + _modelSdf + "</sdf>");
    ASSERT_TRUE(errors.empty()) << errors.front().Message();
    ASSERT_NE(root.Model(), nullptr);
    ignition::gazebo::SdfEntityCreator creator(_ecm, _eventMgr);
    creator.SetParent(creator.CreateEntities(root.Model()),
                      ignition::gazebo::worldEntity(_ecm));
  }

  /// \brief Records the world's managers, steps and models, spawns what
  /// the record asks for, and connects the verdict to the destruction of
  /// the world's event manager.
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

    /// \brief Record the managers and connect the verdict. The world's
    /// event manager is destroyed right after its ECM and before its
    /// systems; its events then clear their connections, which destroys
    /// the verdict's callback.
    /// \param[in] _ecm The world's entity-component manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity & /*_entity*/,
                   const std::shared_ptr<const sdf::Element> & /*_sdf*/,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override
    {
      this->record.ecm = &_ecm;
      this->record.eventMgr = &_eventMgr;
      auto verdict = std::make_shared<travine::test::OnDestruction>(
          [&record = this->record] { RecordDestruction(record); });
      this->record.watch =
          _eventMgr.Connect<ManagersGone>([verdict = std::move(verdict)] {});
    }

    /// \brief Count the step and the models, spawn the record's model,
    /// and look the world up as asked.
    /// \param[in] _info The step (unused).
    /// \param[in] _ecm The world's manager.
    void PreUpdate(const ignition::gazebo::UpdateInfo & /*_info*/,
                   ignition::gazebo::EntityComponentManager &_ecm) override
    {
      if (this->record.steps == this->record.spawnAtStep)
      {
        for (const std::string &model : this->record.spawn)
        {
          Spawn(model, _ecm, *this->record.eventMgr);
        }
      }
      int models = 0;
      _ecm.Each<ignition::gazebo::components::Model>(
          [&models](const ignition::gazebo::Entity &,
                    const ignition::gazebo::components::Model *) {
            ++models;
            return true;
          });
      this->record.models = models;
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
  ReportCrashes();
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
  // Debian's DART physics engine plugin is built with Ignition Common's
  // profiler, which serves on a fixed port unless RMT_PORT names another:
  // with port 0 each process gets a free one from the kernel, so that
  // processes stepping physics at once do not log that they cannot bind.
  ignition::common::setenv("RMT_PORT", "0");
  ignLogInit(logs, "server_console.log");
}

//////////////////////////////////////////////////
std::string travine::test::ProducerFile()
{
  const char *faulty = std::getenv("ECMSINGLETON_TEST_PRODUCER");
  return faulty != nullptr && *faulty != '\0' ? faulty : PROVIDER_FILE;
}

//////////////////////////////////////////////////
std::string travine::test::ProducerName()
{
  const char *faulty = std::getenv("ECMSINGLETON_TEST_PRODUCER");
  const char *name = std::getenv("ECMSINGLETON_TEST_PRODUCER_NAME");
  if (name != nullptr && *name != '\0')
  {
    return name;
  }
  return faulty != nullptr && *faulty != '\0'
             ? "travine::test::Producer"
             : "travine::plugins::gazebo::ECMProvider";
}

//////////////////////////////////////////////////
std::string travine::test::Producer()
{
  std::string element = R"(<plugin filename=")" + ProducerFile() +
                        R"(" name=")" + ProducerName() + R"("/>)";
  // A must-fail run counts only once the producer stored its world: the
  // witness, configured right after it, reports the registry's answer.
  const char *report = std::getenv("ECMSINGLETON_TEST_PRODUCER_REPORT");
  if (report != nullptr && *report != '\0')
  {
    element += R"(<plugin filename=")" PRODUCER_WITNESS
               R"(" name="travine::test::ProducerWitness"/>)";
  }
  return element;
}

//////////////////////////////////////////////////
std::string travine::test::ProducerModel(const std::string &_name)
{
  return R"(<model name=")" + _name +
         R"("><static>true</static><link name="body"/>)" + Producer() +
         "</model>";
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
  return StartServer(_sdf, std::vector<WorldRecord *>{&_record});
}

//////////////////////////////////////////////////
std::unique_ptr<ignition::gazebo::Server> travine::test::StartServer(
    const std::string &_sdf, const std::vector<WorldRecord *> &_records)
{
  ignition::gazebo::ServerConfig config;
  config.SetSdfString(_sdf);
  return StartServer(config, _records);
}

//////////////////////////////////////////////////
std::unique_ptr<ignition::gazebo::Server> travine::test::StartServer(
    const ignition::gazebo::ServerConfig &_config,
    const std::vector<WorldRecord *> &_records)
{
  auto server = std::make_unique<ignition::gazebo::Server>(_config);
  for (unsigned int world = 0; world < _records.size(); ++world)
  {
    server->AddSystem(std::make_shared<Observer>(*_records[world]), world);
  }
  return server;
}

//////////////////////////////////////////////////
void travine::test::WaitUntil(const std::function<bool()> &_condition)
{
  while (!_condition())
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

//////////////////////////////////////////////////
void travine::test::WaitForSteps(const WorldRecord &_record, int _steps)
{
  WaitUntil([&_record, _steps] { return _record.steps >= _steps; });
}

//////////////////////////////////////////////////
void travine::test::RequestStop()
{
  // The child inherits the process's partition and address. Under load a
  // child was seen to send its request to endpoints that no process served
  // any more, and wait for ever, while a new child reached the server at
  // once: each child waits 5 s for the answer, and another asks again
  // until one is answered. The test's time limit is the only clock.
  const std::string command = TRANSPORT_SERVICE
      " -s /server_control"
      " --reqtype ignition.msgs.ServerControl --reptype ignition.msgs.Boolean"
      " --timeout 5000 --req 'stop: true' | grep -q 'data: true'";
  while (std::system(command.c_str()) != 0)
  {
  }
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
