// SPDX-License-Identifier: Apache-2.0
#include "Environment.hh"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <ignition/gazebo/ServerConfig.hh>
#include <ignition/gazebo/SystemLoader.hh>
#include <sdf/Element.hh>

#include "BlockedSignals.hh"
#include "InterpreterSignals.hh"
#include "LiveWorlds.hh"
#include "Simulator.hh"
#include "WorldFile.hh"
#include "WorldName.hh"

namespace
{
  /// \brief The steps of one chunk of Step(): Ctrl-C and Stop() wait for
  /// the chunk under way, a few milliseconds of a small world.
  constexpr uint64_t kChunkSteps = 100;

  /// \brief The provider's library, as the module was built.
  const std::string kProviderPath =
      std::string(ECM_PROVIDER_DIR) + "/libECMProvider.so";

  /// \brief A call that uses the simulator, for its lifetime: the
  /// interpreter's exit waits for it.
  struct Call
  {
    /// \brief Enter the call.
    /// \param[in] _call Its name, for the message of a refusal.
    explicit Call(const char *_call)
    {
      example::Simulator::Enter(_call);
    }

    /// \brief Leave it.
    ~Call()
    {
      example::Simulator::Leave();
    }

    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
  };
}  // namespace

//////////////////////////////////////////////////
example::Environment::Environment(const std::string &_worldFile,
                                  const std::string &_worldName)
  : worldName(_worldName),
    actions(std::make_shared<HeldActions>()),
    reset(std::make_unique<WorldReset>(_worldName))
{
  const Call call("Environment");
  LiveWorlds::Reserve(this, _worldName, WorldName::Topic(_worldName));
  this->reserved = true;
  try
  {
    WorldFile::CheckRegular(_worldFile);
    this->CheckStored(this->Create(_worldFile));
  }
  catch (...)
  {
    this->Destroy(true);
    throw;
  }
}

//////////////////////////////////////////////////
example::Environment::~Environment()
{
  // The last reference may go on any thread, also while the interpreter
  // exits: then the server is destroyed with the interpreter's lock held.
  bool counted = true;
  try
  {
    Simulator::Enter("close");
  }
  catch (const std::runtime_error &)
  {
    counted = false;
  }
  this->Destroy(counted);
  if (counted)
  {
    Simulator::Leave();
  }
}

//////////////////////////////////////////////////
bool example::Environment::Create(const std::string &_worldFile)
{
  pybind11::gil_scoped_release release;
  bool declared = false;
  ignition::gazebo::ServerConfig config;
  config.SetSdfString(
      WorldFile::Renamed(_worldFile, this->worldName, declared, this->meshes));
  // Two threads' servers would save and put back each other's handlers.
  const std::lock_guard<std::mutex> lock(Simulator::Lock());
  {
    // [snippet create]
    // Every Server's signal handler takes SIGINT and SIGTERM from the
    // interpreter: keep the interpreter's.
    const InterpreterSignals keep;
    this->server = std::make_unique<ignition::gazebo::Server>(config);
    // [snippet end]
  }
  Simulator::Created();
  if (!declared)
  {
    this->AddProvider();
  }
  this->AddActions();
  return declared;
}

//////////////////////////////////////////////////
void example::Environment::AddActions()
{
  // The paused iteration leaves the world unstepped: its first real step
  // still takes the simulator's lock (FirstStep()), since the collision
  // detector is first used there.
  // [snippet add-system]
  // The example's system holds actions across a step() call's iterations.
  // One paused iteration, the world's first, lets the physics system create
  // its entities and fill the joints' state, which the system records.
  if (!this->server->AddSystem(this->actions).value_or(false))
  {
    throw std::runtime_error("the example's system could not be added");
  }
  const BlockedSignals keep;
  if (!this->server->RunOnce(true) || !this->actions->Recorded())
  {
    throw std::runtime_error("the world's first iteration did not run");
  }
  // [snippet end]
  this->firstIteration = this->server->IterationCount().value_or(0);
}

//////////////////////////////////////////////////
void example::Environment::AddProvider()
{
  // Added after the world loaded its systems, it leaves a world that
  // declares none with the default systems.
  static ignition::gazebo::SystemLoader *loader =
      new ignition::gazebo::SystemLoader;
  const auto element = std::make_shared<sdf::Element>();
  element->SetName("plugin");
  const auto provider =
      loader->LoadPlugin(kProviderPath, WorldFile::kProvider, element);
  if (!provider || !this->server->AddSystem(*provider).value_or(false))
  {
    throw std::runtime_error(kProviderPath +
                             ": the ECMProvider system cannot be loaded");
  }
}

//////////////////////////////////////////////////
void example::Environment::CheckStored(bool _declared) const
{
  // The registry is the observation module's to link, not this one's.
  const bool stored = pybind11::module_::import("ecm_observation")
                          .attr("has_world")(this->worldName)
                          .cast<bool>();
  if (stored)
  {
    return;
  }
  throw std::runtime_error(
      "the registry does not hold the world \"" + this->worldName + "\": " +
      (_declared ? "the world file declares the ECMProvider system, which "
                   "did not load (the console says why; its folder, " +
                       std::string(ECM_PROVIDER_DIR) +
                       ", must be on IGN_GAZEBO_SYSTEM_PLUGIN_PATH)"
                 : "the ECMProvider system added from " + kProviderPath +
                       " did not store it"));
}

//////////////////////////////////////////////////
const std::string &example::Environment::WorldName() const
{
  return this->worldName;
}

//////////////////////////////////////////////////
uint64_t example::Environment::Iterations() const
{
  return this->server
             ? this->server->IterationCount().value_or(0) - this->firstIteration
             : this->closedAt;
}

//////////////////////////////////////////////////
double example::Environment::SimTime() const
{
  return this->server ? this->actions->SimTime() : this->closedTime;
}

//////////////////////////////////////////////////
bool example::Environment::Closed() const
{
  return !this->server;
}

//////////////////////////////////////////////////
bool example::Environment::BusyElsewhere() const
{
  return this->background || (this->stepper != std::thread::id() &&
                              this->stepper != std::this_thread::get_id());
}

//////////////////////////////////////////////////
void example::Environment::CheckIdle(const char *_call) const
{
  if (!this->server)
  {
    throw std::runtime_error(std::string(_call) +
                             ": the environment is closed");
  }
  if (this->stepper != std::thread::id())
  {
    throw std::runtime_error(std::string(_call) +
                             ": the environment is stepping");
  }
  if (this->background)
  {
    throw std::runtime_error(std::string(_call) +
                             ": the environment is running");
  }
}

//////////////////////////////////////////////////
bool example::Environment::FirstStep()
{
  // The physics system creates the world's collision detector in the first
  // step, which counts itself a user of ODE.
  const std::lock_guard<std::mutex> lock(Simulator::Lock());
  this->stepped = true;
  return this->server->Run(true, 1, false);
}

//////////////////////////////////////////////////
bool example::Environment::RunChunk(uint64_t _steps)
{
  std::unique_lock<std::mutex> lock(Simulator::MeshLock(), std::defer_lock);
  if (this->meshes)
  {
    lock.lock();
  }
  return this->server->Run(true, _steps, false);
}

//////////////////////////////////////////////////
uint64_t example::Environment::Step(uint64_t _steps)
{
  this->CheckIdle("step");
  const Call call("step");
  this->stopRequested = false;
  this->stepper = std::this_thread::get_id();
  // Actions set before the call hold for all its steps, and none after.
  this->actions->BeginCall();
  struct Done
  {
    std::thread::id &stepper;
    HeldActions &actions;
    ~Done()
    {
      this->actions.EndCall();
      this->stepper = std::thread::id();
    }
  } done{this->stepper, *this->actions};

  // [snippet chunk]
  for (uint64_t left = _steps; left > 0 && !this->stopRequested;)
  {
    const uint64_t chunk = this->stepped ? std::min(left, kChunkSteps) : 1;
    bool ran = false;
    {
      // The signals wait for the end of the chunk, and no thread that the
      // simulator starts meanwhile takes them. Only this thread's mask
      // changes: other threads run and create servers meanwhile. They are
      // let through once the interpreter's lock is back, so that no thread
      // holding it can signal this one while it waits for the lock.
      const BlockedSignals keep;
      pybind11::gil_scoped_release release;
      ran = this->stepped ? this->RunChunk(chunk) : this->FirstStep();
    }
    if (!ran)
    {
      throw std::runtime_error("step: the server did not run");
    }
    left -= chunk;
    // The interpreter's handler only recorded a signal; its Python-level
    // handler (KeyboardInterrupt for SIGINT) runs here.
    if (PyErr_CheckSignals() != 0)
    {
      throw pybind11::error_already_set();
    }
  }
  // [snippet end]
  return this->Iterations();
}

//////////////////////////////////////////////////
void example::Environment::Reset()
{
  this->CheckIdle("reset");
  const Call call("reset");
  {
    const BlockedSignals keep;
    pybind11::gil_scoped_release release;
    this->reset->Run(*this->server, *this->actions);
  }
  this->firstIteration = this->server->IterationCount().value_or(0);
}

//////////////////////////////////////////////////
bool example::Environment::Stop()
{
  if (this->stepper == std::thread::id())
  {
    return false;
  }
  this->stopRequested = true;
  return true;
}

//////////////////////////////////////////////////
void example::Environment::Start()
{
  this->CheckIdle("start");
  const Call call("start");
  {
    // The server's run thread starts with the signals blocked.
    const BlockedSignals keep;
    pybind11::gil_scoped_release release;
    if ((!this->stepped && !this->FirstStep()) ||
        !this->server->Run(false, 0, false))
    {
      throw std::runtime_error("start: the server did not run");
    }
    // The simulator loses a stop that comes before the world's runner has
    // set its own running flag, and its destructor then waits for a run
    // that never ends: return once the world runs, or the run is over.
    while (this->server->Running() && !this->server->Running(0).value_or(false))
    {
      std::this_thread::yield();
    }
  }
  this->background = true;
}

//////////////////////////////////////////////////
void example::Environment::Close()
{
  if (this->stepper != std::thread::id())
  {
    throw std::runtime_error("close: the environment is stepping");
  }
  if (!this->reserved)
  {
    return;
  }
  const Call call("close");
  this->Destroy(true);
}

//////////////////////////////////////////////////
void example::Environment::Destroy(bool _release)
{
  if (!this->reserved)
  {
    return;
  }
  if (this->server)
  {
    this->closedAt = this->Iterations();
    this->closedTime = this->SimTime();
    std::unique_ptr<ignition::gazebo::Server> doomed = std::move(this->server);
    this->background = false;
    if (Simulator::Inherited())
    {
      // The server's threads ran in the parent: its destructor would wait
      // for them for ever. The child leaves it as it is.
      static_cast<void>(doomed.release());
    }
    else
    {
      // No holder of the simulator's lock waits for the interpreter's.
      std::optional<pybind11::gil_scoped_release> release;
      if (_release)
      {
        release.emplace();
      }
      // The server stops its run, if any, and joins its threads; its
      // world's entry leaves the registry with the world's ECM, and its
      // collision detector leaves ODE.
      const std::lock_guard<std::mutex> lock(Simulator::Lock());
      doomed.reset();
    }
  }
  // The name is given back only now: a world of the same name created
  // meanwhile would find this one still registered.
  LiveWorlds::Release(this->worldName);
  this->reserved = false;
}

//////////////////////////////////////////////////
void example::Environment::CloseAll()
{
  Simulator::Refuse();
  for (Environment *environment : LiveWorlds::All())
  {
    environment->Stop();
  }
  {
    pybind11::gil_scoped_release release;
    Simulator::Wait();
  }
  // Destroy() lets the interpreter's lock go: another thread may drop an
  // environment meanwhile. Each is held while it is destroyed, and the
  // list read afresh.
  for (std::vector<Environment *> live = LiveWorlds::All(); !live.empty();
       live = LiveWorlds::All())
  {
    const pybind11::object held =
        pybind11::cast(live.front(), pybind11::return_value_policy::reference);
    live.front()->Destroy(true);
  }
}
