// SPDX-License-Identifier: Apache-2.0
/*
 * The interface of the binding module, shared by the module and the host
 * that loads it with Ignition Plugin's Loader. Every call names its world
 * and fetches the world's managers from the registry anew, so the binding
 * holds no manager that could outlive its world.
 */
#ifndef EXAMPLES_HOST_WORLDBINDING_HH_
#define EXAMPLES_HOST_WORLDBINDING_HH_

#include <optional>
#include <string>

#include <ignition/math/Pose3.hh>

namespace example
{
  /// \brief What a language binding offers its scripts: a world's models,
  /// read and created from the host's thread between blocking runs. A host
  /// gets it from the loaded plugin with
  /// QueryInterface<example::WorldBinding>().
  class WorldBinding
  {
  public:
    /// \brief Destroyed by the plugin framework with the plugin.
    virtual ~WorldBinding() = default;

    /// \brief Tell whether the registry holds a world.
    /// \param[in] _world The world's name.
    /// \return True when the world's managers are in the registry.
    virtual bool HasWorld(const std::string &_world) const = 0;

    /// \brief Read a model's pose.
    /// \param[in] _world The world's name.
    /// \param[in] _model The model's name.
    /// \return The model's pose, or nothing when the world or the model is
    /// not there.
    virtual std::optional<ignition::math::Pose3d> ModelPose(
        const std::string &_world, const std::string &_model) const = 0;

    /// \brief Name the physics engine that the world's physics system
    /// loaded.
    /// \param[in] _world The world's name.
    /// \return The engine's library, or empty when no physics system was
    /// configured in the world.
    virtual std::string PhysicsEngine(const std::string &_world) const = 0;

    /// \brief Create a model in the world, as the simulator creates the
    /// models of a world file.
    /// \param[in] _world The world's name.
    /// \param[in] _sdf An SDF document holding one <model>.
    /// \return True when the model was created.
    virtual bool SpawnModel(const std::string &_world,
                            const std::string &_sdf) = 0;
  };
}  // namespace example

#endif
