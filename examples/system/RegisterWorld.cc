// SPDX-License-Identifier: Apache-2.0
#include "RegisterWorld.hh"

#include <signal.h>

#include <iterator>

#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>
#include <travine/plugins/gazebo/ECMSingleton.hh>

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief The signals after which Ignition Common's handler, and so the
  /// server's stop, runs in signal context.
  constexpr int kStopSignals[] = {SIGINT, SIGTERM};

  /// \brief Which stop signals the calling thread blocks. A handler
  /// installed with signal() runs with its own signal blocked.
  /// \return One bit per entry of kStopSignals.
  unsigned int BlockedStopSignals()
  {
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    unsigned int blocked = 0;
    for (unsigned int bit = 0; bit < std::size(kStopSignals); ++bit)
    {
      if (sigismember(&mask, kStopSignals[bit]) == 1)
      {
        blocked |= 1u << bit;
      }
    }
    return blocked;
  }
}  // namespace

//////////////////////////////////////////////////
void example::RegisterWorld::Configure(
    const ignition::gazebo::Entity & /*_entity*/,
    const std::shared_ptr<const sdf::Element> & /*_sdf*/,
    ignition::gazebo::EntityComponentManager &_ecm,
    ignition::gazebo::EventManager &_eventMgr)
{
  // The world's own name, also for a system declared inside a model.
  const auto *name = _ecm.Component<ignition::gazebo::components::Name>(
      ignition::gazebo::worldEntity(_ecm));
  if (name == nullptr ||
      !ECMSingleton::Instance().storePtrs(&_ecm, &_eventMgr, name->Data()))
  {
    return;
  }
  this->worldName = name->Data();
  this->configureThread = pthread_self();
  this->signalsBlockedAtConfigure = BlockedStopSignals();
  this->held = true;
  this->stopConnection = _eventMgr.Connect<ignition::gazebo::events::Stop>(
      [this]() { this->OnStop(); });
}

//////////////////////////////////////////////////
example::RegisterWorld::~RegisterWorld()
{
  this->Forget();
}

//////////////////////////////////////////////////
void example::RegisterWorld::OnStop()
{
  // The registry locks and allocates: never call it from a signal handler.
  // The server's destruction emits the stop again, in normal context.
  if (!this->MayBeInSignalHandler())
  {
    this->Forget();
  }
}

//////////////////////////////////////////////////
bool example::RegisterWorld::MayBeInSignalHandler() const
{
  const unsigned int blockedOnPurpose =
      pthread_equal(pthread_self(), this->configureThread) != 0
          ? this->signalsBlockedAtConfigure
          : 0u;
  return (BlockedStopSignals() & ~blockedOnPurpose) != 0;
}

//////////////////////////////////////////////////
void example::RegisterWorld::Forget()
{
  if (this->held.exchange(false))
  {
    ECMSingleton::Instance().clean(this->worldName);
  }
}

IGNITION_ADD_PLUGIN(example::RegisterWorld, ignition::gazebo::System,
                    ignition::gazebo::ISystemConfigure)
