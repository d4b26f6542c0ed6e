// SPDX-License-Identifier: Apache-2.0
/*
 * The binding module: it links the registry and the simulator, and nothing
 * of the host or of the system that stored the world.
 */
#ifndef EXAMPLES_HOST_REGISTRYBINDING_HH_
#define EXAMPLES_HOST_REGISTRYBINDING_HH_

#include <optional>
#include <string>

#include "WorldBinding.hh"

namespace example
{
  /// \brief Fetches each world's managers from the registry by the world's
  /// name.
  class RegistryBinding : public WorldBinding
  {
  public:
    /// \brief Tell whether the registry holds a world.
    /// \param[in] _world The world's name.
    /// \return True when the world's managers are in the registry.
    bool HasWorld(const std::string &_world) const override;

    /// \brief Read a model's pose from the world's ECM.
    /// \param[in] _world The world's name.
    /// \param[in] _model The model's name.
    /// \return The model's pose, or nothing when the world or the model is
    /// not there.
    std::optional<ignition::math::Pose3d> ModelPose(
        const std::string &_world, const std::string &_model) const override;

    /// \brief Read the physics engine component of the world entity.
    /// \param[in] _world The world's name.
    /// \return The engine's library, or empty when there is none.
    std::string PhysicsEngine(const std::string &_world) const override;

    /// \brief Create a model with the simulator's SdfEntityCreator, which
    /// needs both of the world's managers.
    /// \param[in] _world The world's name.
    /// \param[in] _sdf An SDF document holding one <model>.
    /// \return True when the model was created.
    bool SpawnModel(const std::string &_world,
                    const std::string &_sdf) override;
  };
}  // namespace example

#endif
