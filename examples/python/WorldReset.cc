// SPDX-License-Identifier: Apache-2.0
#include "WorldReset.hh"

#include <stdexcept>

#include <ignition/msgs/boolean.pb.h>
#include <ignition/msgs/world_control.pb.h>
#include <ignition/transport/Node.hh>

#include "BlockedSignals.hh"

namespace
{
  /// \brief How long the world control service may take to answer: it only
  /// queues the request, but its thread may be slow to get a core.
  constexpr unsigned int kServiceTimeoutMs = 5000;
}  // namespace

namespace example
{
  /// \brief The world's control service.
  class WorldResetPrivate
  {
  public:
    /// \brief The service's name.
    std::string service;

    /// \brief The node that calls it.
    ignition::transport::Node node;
  };
}  // namespace example

//////////////////////////////////////////////////
example::WorldReset::WorldReset(const std::string &_worldName)
{
  // The process's first node starts Ignition Transport's threads, which
  // keep the mask they start with: none may take the interpreter's signals.
  const BlockedSignals keep;
  this->dataPtr = std::make_unique<WorldResetPrivate>();
  this->dataPtr->service = "/world/" + _worldName + "/control";
}

//////////////////////////////////////////////////
example::WorldReset::~WorldReset() = default;

//////////////////////////////////////////////////
void example::WorldReset::Run(ignition::gazebo::Server &_server,
                              HeldActions &_actions)
{
  // [snippet rewind]
  // 5.4.0 rewinds time only, at the start of the iteration after the one
  // that takes the request; the request also sets the pause flag, which
  // the next Run() sets again.
  ignition::msgs::WorldControl request;
  request.set_pause(true);
  request.mutable_reset()->set_all(true);
  ignition::msgs::Boolean reply;
  bool answered = false;
  if (!this->dataPtr->node.Request(this->dataPtr->service, request,
                                   kServiceTimeoutMs, reply, answered) ||
      !answered || !reply.data())
  {
    throw std::runtime_error("reset: " + this->dataPtr->service +
                             " did not answer");
  }
  // The first paused iteration takes the request, with no command left to
  // act. It also has the physics system note where every link is: in a
  // paused iteration, 5.4.0 writes the pose of a link only where it differs
  // from the one it noted in the last paused iteration, which for a world
  // back at its start would be the start itself.
  _actions.EndCall();
  _server.RunOnce(true);
  // The second rewinds the time and restores the models; the commands go
  // before any real step.
  _actions.RestoreNext();
  _server.RunOnce(true);
  _actions.EndCall();
  // [snippet end]
  if (_actions.SimTime() != 0.0)
  {
    throw std::runtime_error("reset: the world's time did not rewind");
  }
}
