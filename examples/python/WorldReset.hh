// SPDX-License-Identifier: Apache-2.0
/*
 * A reset in place: an environment's world back to its state when it was
 * created, in the same server.
 */
#ifndef EXAMPLES_PYTHON_WORLDRESET_HH_
#define EXAMPLES_PYTHON_WORLDRESET_HH_

#include <memory>
#include <string>

#include <ignition/gazebo/Server.hh>

#include "HeldActions.hh"

namespace example
{
  class WorldResetPrivate;

  /// \brief Rewinds a world's time through its world control service and
  /// restores its models through the example's system, in paused
  /// iterations, so that the first real step after it is the world's
  /// first.
  class WorldReset
  {
  public:
    /// \brief Get ready to reset one world.
    /// \param[in] _worldName The world's name, as its server serves it.
    explicit WorldReset(const std::string &_worldName);

    /// \brief Free the transport node.
    ~WorldReset();

    WorldReset(const WorldReset &) = delete;
    WorldReset &operator=(const WorldReset &) = delete;

    /// \brief Reset the world, with the server not running, in two paused
    /// iterations: the first takes the rewind, which the simulator applies
    /// at the start of the next, which restores the models; the commands are
    /// removed after it.
    /// \param[in] _server The world's server.
    /// \param[in] _actions The example's system in that server.
    /// \throws std::runtime_error when the world control service does not
    /// answer, or the world's time is not zero afterwards.
    void Run(ignition::gazebo::Server &_server, HeldActions &_actions);

  private:
    /// \brief Private data.
    std::unique_ptr<WorldResetPrivate> dataPtr;
  };
}  // namespace example

#endif
