// SPDX-License-Identifier: Apache-2.0
#include "FallingBoxHost.hh"

#include <cmath>
#include <iomanip>
#include <memory>
#include <optional>
#include <stdexcept>

#include <ignition/gazebo/Server.hh>
#include <ignition/gazebo/ServerConfig.hh>

#include "WorldWatcher.hh"

namespace
{
  /// \brief The model that the binding creates after the first chunk.
  constexpr char kCrate[] = R"(<?xml version="1.0"?>
<sdf version="1.6">
  <model name="crate">
    <pose>0 2 2.5 0 0 0</pose>
    <link name="link">
      <inertial><mass>1</mass></inertial>
      <collision name="collision">
        <geometry><box><size>0.5 0.5 0.5</size></box></geometry>
      </collision>
    </link>
  </model>
</sdf>)";

  /// \brief Write a model's height, or a dash when it is not there.
  /// \param[in] _out The stream.
  /// \param[in] _pose The model's pose, if read.
  void Height(std::ostream &_out,
              const std::optional<ignition::math::Pose3d> &_pose)
  {
    // setw applies only to the next insertion, so the height or the dash is right-aligned in a
    // nine-character column under its heading, matching the step column written before it.
    _out << std::setw(9);
    if (_pose)
    {
      // std::fixed and setprecision stay on the stream, so the final "z = " value that Run writes
      // to the same stream also prints with three decimals.
      _out << std::fixed << std::setprecision(3) << _pose->Pos().Z();
    }
    else
    {
      _out << "-";
    }
  }
}  // namespace

//////////////////////////////////////////////////
example::FallingBoxHost::FallingBoxHost(const std::string &_bindingLibrary)
{
  this->loader.LoadLib(_bindingLibrary);
  // The plugin pointer is kept as a member, because the header says it keeps the module loaded;
  // binding points into it.
  this->plugin = this->loader.Instantiate("example::RegistryBinding");
  this->binding = this->plugin
                      ? this->plugin->QueryInterface<example::WorldBinding>()
                      : nullptr;
  // This is reached either when no plugin of that name was found or when the plugin lacks the
  // interface, and both cases throw.
  if (this->binding == nullptr)
  {
    throw std::runtime_error("no example::WorldBinding in " + _bindingLibrary);
  }
}

//////////////////////////////////////////////////
bool example::FallingBoxHost::Run(const std::string &_worldFile,
                                  const std::string &_world,
                                  unsigned int _chunks, uint64_t _steps,
                                  const std::atomic<bool> &_interrupted,
                                  std::ostream &_out)
{
  ignition::gazebo::ServerConfig config;
  config.SetSdfFile(_worldFile);
  auto server = std::make_unique<ignition::gazebo::Server>(config);
  auto watcher = std::make_shared<WorldWatcher>();
  // The watcher is added before any run, so its PreUpdate sees every iteration, including the one
  // that first holds the spawned crate.
  server->AddSystem(watcher);

  // The provider stored the world while the server loaded it.
  const std::string engine = this->binding->PhysicsEngine(_world);
  _out << "World \"" << _world << "\" in the registry: "
       << (this->binding->HasWorld(_world) ? "yes" : "no") << std::endl
       << "Physics engine: "
       << (engine.empty() ? "none (no physics system: nothing moves)" : engine)
       << std::endl
       << std::endl
       << "     step    box z  crate z   box z, 1 # = 5 cm" << std::endl;

  std::optional<ignition::math::Pose3d> first;
  std::optional<ignition::math::Pose3d> last;
  std::optional<uint64_t> spawnedAfter;
  bool spawned = false;
  unsigned int chunk = 0;
  // The loop runs up to _chunks + 1 times because chunk 0 only prints the loaded world: with 10
  // chunks of 100 steps, the rows are at steps 0, 100, …, 1000.
  for (; chunk <= _chunks; ++chunk)
  {
    // No chunk starts once the host is interrupted or the simulator stopped.
    if (chunk > 0 && (_interrupted || watcher->Stopped()))
    {
      break;
    }
    // [snippet chunk]
    // The first row is the world as loaded.
    if (chunk > 0)
    {
      // Run blocks until _steps more iterations have run unpaused, so the binding's reads below
      // never overlap a step.
      server->Run(true, _steps, false);
    }
    const uint64_t step = server->IterationCount().value_or(0);
    last = this->binding->ModelPose(_world, "box");
    // [snippet end]
    if (!first)
    {
      first = last;
    }
    _out << std::setw(9) << step;
    Height(_out, last);
    Height(_out, this->binding->ModelPose(_world, "crate"));
    // The bar has one '#' per 5 cm: at z = 2.5 lround gives 50, and a pose that could not be read
    // gives an empty bar.
    _out << "   |"
         << std::string(last ? std::lround(last->Pos().Z() * 20) : 0, '#')
         << std::endl;
    // The crate is spawned after the first chunk has run, so its column shows a dash at steps 0
    // and _steps, and spawnedAfter holds that step, e.g. 100.
    if (chunk == 1)
    {
      spawned = this->binding->SpawnModel(_world, kCrate);
      spawnedAfter = step;
    }
  }
  const uint64_t steps = server->IterationCount().value_or(0);
  // chunk can still be at most _chunks only when the loop broke early; if the host was interrupted
  // and the simulator also stopped, the interrupt is reported.
  if (chunk <= _chunks && _interrupted)
  {
    _out << "Interrupted: the host stopped after step " << steps << "."
         << std::endl;
  }
  else if (chunk <= _chunks)
  {
    _out << "The simulator stopped at step " << steps
         << ": the chunk under way ended, and the host runs no more."
         << std::endl;
  }

  bool ok = true;
  const auto seen = watcher->FirstSeen("crate");
  // PreUpdate can see the crate only in an iteration after the spawn, so the check is skipped when
  // no step ran after it, e.g. with a single chunk.
  if (spawnedAfter && steps > *spawnedAfter)
  {
    _out << "The binding created \"crate\" after step " << *spawnedAfter
         << "; WorldWatcher::PreUpdate saw it "
         << (seen ? "at step " + std::to_string(*seen) : "never") << "."
         << std::endl;
    ok &= spawned && seen.has_value();
  }
  if (!first || !last)
  {
    _out << "The binding could not read the box's pose." << std::endl;
    ok = false;
  }
  else if (!engine.empty() && steps < 1000)
  {
    _out << "The run ended before the box could land." << std::endl;
  }
  else if (!engine.empty())
  {
    // After a simulated second at 1 ms steps the box has landed.
    const double z = last->Pos().Z();
    // The box counts as fallen if it dropped more than 0.1 m from its first row, and as resting if
    // it is within 0.02 m of z = 0.5.
    const bool fell = z < first->Pos().Z() - 0.1;
    const bool rests = std::abs(z - 0.5) < 0.02;
    _out << "The box " << (fell ? "fell" : "did not fall") << " and "
         << (rests ? "rests" : "does not rest") << " at z = " << z << " m."
         << std::endl;
    ok &= fell && rests;
  }

  // The server is destroyed first, so that HasWorld then shows whether the world's entry left the
  // registry with it; a held entry makes Run fail.
  server.reset();
  const bool held = this->binding->HasWorld(_world);
  _out << "Server destroyed; the registry holds \"" << _world
       << "\": " << (held ? "yes" : "no") << std::endl;
  return ok && !held;
}
