// SPDX-License-Identifier: Apache-2.0
#include "Environment.hh"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include <ignition/gazebo/ServerConfig.hh>
#include <sdf/Element.hh>
#include <sdf/Param.hh>
#include <sdf/Root.hh>

#include "InterpreterSignals.hh"

namespace
{
  /// \brief The steps of one chunk of Step(): Ctrl-C waits for the chunk
  /// under way, a few milliseconds of a small world.
  constexpr uint64_t kChunkSteps = 100;

  /// \brief The environments whose server is alive. Used with the
  /// interpreter's lock held only.
  std::unordered_set<example::Environment *> &Live()
  {
    static std::unordered_set<example::Environment *> live;
    return live;
  }

  /// \brief Read a world file and rename its world.
  /// \param[in] _worldFile The SDF file.
  /// \param[in] _worldName The world's new name.
  /// \return The SDF document with the world renamed.
  /// \throws std::runtime_error when the file holds no world.
  std::string RenamedWorld(const std::string &_worldFile,
                           const std::string &_worldName)
  {
    sdf::Root root;
    const sdf::Errors errors = root.Load(_worldFile);
    const sdf::ElementPtr world =
        root.Element() ? root.Element()->FindElement("world") : nullptr;
    if (!errors.empty() || !world)
    {
      throw std::runtime_error(
          _worldFile + ": " +
          (errors.empty() ? "no world" : errors.front().Message()));
    }
    world->GetAttribute("name")->SetFromString(_worldName);
    return root.Element()->ToString("");
  }
}  // namespace

//////////////////////////////////////////////////
example::Environment::Environment(const std::string &_worldFile,
                                  const std::string &_worldName)
  : worldName(_worldName),
    actions(std::make_shared<HeldActions>()),
    reset(std::make_unique<WorldReset>(_worldName))
{
  // The registry keeps the first world stored under a name: a second
  // world of the same name would never be reachable.
  for (const Environment *other : Live())
  {
    if (other->worldName == _worldName)
    {
      throw std::invalid_argument("a live environment has the world \"" +
                                  _worldName + "\"");
    }
  }
  ignition::gazebo::ServerConfig config;
  config.SetSdfString(RenamedWorld(_worldFile, _worldName));
  {
    pybind11::gil_scoped_release release;
    // [snippet create]
    // Every Server's signal handler takes SIGINT and SIGTERM from the
    // interpreter: keep the interpreter's.
    const InterpreterSignals keep;
    this->server = std::make_unique<ignition::gazebo::Server>(config);
    // [snippet end]
    this->AddActions();
  }
  Live().insert(this);
}

//////////////////////////////////////////////////
void example::Environment::AddActions()
{
  // [snippet add-system]
  // The example's system holds actions across a step() call's iterations;
  // one paused iteration lets the physics system create its entities and
  // fill the joints' state, which the system then records.
  if (!this->server->AddSystem(this->actions).value_or(false) ||
      !this->server->RunOnce(true) || !this->actions->Recorded())
  {
    throw std::runtime_error("the example's system could not be added");
  }
  // [snippet end]
  this->firstIteration = this->server->IterationCount().value_or(0);
}

//////////////////////////////////////////////////
example::Environment::~Environment()
{
  if (this->server)
  {
    Live().erase(this);
    pybind11::gil_scoped_release release;
    this->server.reset();
  }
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
void example::Environment::CheckIdle(const char *_call) const
{
  if (!this->server)
  {
    throw std::runtime_error(std::string(_call) +
                             ": the environment is closed");
  }
  if (this->stepping || this->server->Running())
  {
    throw std::runtime_error(std::string(_call) +
                             ": the environment is running");
  }
}

//////////////////////////////////////////////////
uint64_t example::Environment::Step(uint64_t _steps)
{
  this->CheckIdle("step");
  this->stepping = true;
  // Actions set before the call hold for all its steps, and none after.
  this->actions->BeginCall();
  struct Done
  {
    bool &stepping;
    HeldActions &actions;
    ~Done()
    {
      this->actions.EndCall();
      this->stepping = false;
    }
  } done{this->stepping, *this->actions};

  // [snippet chunk]
  for (uint64_t left = _steps; left > 0;)
  {
    const uint64_t chunk = std::min(left, kChunkSteps);
    bool ran = false;
    {
      pybind11::gil_scoped_release release;
      // The signals wait for the end of the chunk, and no thread that the
      // simulator starts meanwhile takes them.
      const InterpreterSignals keep;
      ran = this->server->Run(true, chunk, false);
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
  {
    pybind11::gil_scoped_release release;
    const InterpreterSignals keep;
    this->reset->Run(*this->server, *this->actions);
  }
  this->firstIteration = this->server->IterationCount().value_or(0);
}

//////////////////////////////////////////////////
void example::Environment::Start()
{
  this->CheckIdle("start");
  // The server's run thread starts with the signals blocked.
  const InterpreterSignals keep;
  if (!this->server->Run(false, 0, false))
  {
    throw std::runtime_error("start: the server did not run");
  }
  // The simulator loses a stop that comes before the world's runner has
  // set its own running flag, and its destructor then waits for a run that
  // never ends: return once the world runs, or the run is over.
  while (this->server->Running() && !this->server->Running(0).value_or(false))
  {
    std::this_thread::yield();
  }
}

//////////////////////////////////////////////////
void example::Environment::Close()
{
  if (this->stepping)
  {
    throw std::runtime_error("close: the environment is stepping");
  }
  if (!this->server)
  {
    return;
  }
  this->closedAt = this->Iterations();
  this->closedTime = this->SimTime();
  Live().erase(this);
  // The server stops its run, if any, and joins its threads; its world's
  // entry leaves the registry with the world's ECM.
  pybind11::gil_scoped_release release;
  this->server.reset();
}

//////////////////////////////////////////////////
void example::Environment::CloseAll()
{
  // Close() erases from the set: take a copy first.
  const std::unordered_set<Environment *> live = Live();
  for (Environment *environment : live)
  {
    if (!environment->stepping)
    {
      environment->Close();
    }
  }
}
