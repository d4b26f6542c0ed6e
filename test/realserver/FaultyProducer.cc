// SPDX-License-Identifier: Apache-2.0
/*
 * Producers with the faults the real-server tests must catch, one module
 * each, chosen when built by PRODUCER_FAULT:
 *   1: stores once per world, removes the entry in its destructor, which
 *      the simulator runs after the world's managers are gone;
 *   2: stores once per world, removes the entry on every stop event, also
 *      inside the signal handler that runs the stop after SIGINT;
 *   3: stores on every Configure, so that a second instance in a world
 *      writes the registry's "already stored" line;
 *   4 and 6: the ECMProvider system, built in, whose world is not pinned,
 *      so that a playback rewind or a request to remove the world removes
 *      the world entity and its registration while the manager lives;
 *   5: the ECMProvider system, built in, that takes a world whose entity
 *      has the registration component as registered, also when a state
 *      applied to the world created it empty.
 * Each is loaded as travine::test::Producer through the variable
 * ECMSINGLETON_TEST_PRODUCER, and a test of the suite must fail with it.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <memory>
#include <string>

#include <ignition/common/Event.hh>
#include <ignition/common/Util.hh>
#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Name.hh>
// The provider's own source, built into the module with faults 4 to 6,
// registers its plugin there first.
#if PRODUCER_FAULT >= 4
#include <ignition/plugin/RegisterMore.hh>

#include "ECMProvider.hh"
#else
#include <ignition/plugin/Register.hh>
#endif

using travine::plugins::gazebo::ECMSingleton;

#if PRODUCER_FAULT >= 4
namespace travine
{
  namespace test
  {
    /// \brief The provider with one of the faults above.
    class Producer : public travine::plugins::gazebo::ECMProvider
    {
    public:
      /// \brief Register the world as the provider does, less the part
      /// whose absence is the fault.
      /// \param[in] _entity The world or model.
      /// \param[in] _sdf The <plugin> element.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      void Configure(const ignition::gazebo::Entity &_entity,
                     const std::shared_ptr<const sdf::Element> &_sdf,
                     ignition::gazebo::EntityComponentManager &_ecm,
                     ignition::gazebo::EventManager &_eventMgr) override
      {
        const ignition::gazebo::Entity world =
            ignition::gazebo::worldEntity(_ecm);
        if (PRODUCER_FAULT == 5 &&
            _ecm.EntityHasComponentType(
                world, ignition::common::hash64(
                           "travine.components.WorldRegistration.v1")))
        {
          return;
        }
        ECMProvider::Configure(_entity, _sdf, _ecm, _eventMgr);
        if (PRODUCER_FAULT != 5)
        {
          _ecm.UnpinEntity(world, false);
        }
      }
    };
  }  // namespace test
}  // namespace travine
#else
namespace travine
{
  namespace test
  {
    /// \brief A producer with one of the faults above.
    class Producer : public ignition::gazebo::System,
                     public ignition::gazebo::ISystemConfigure
    {
    public:
      /// \brief Remove the entry here, when that is the fault.
      ~Producer() override
      {
        if (PRODUCER_FAULT != 2 && this->stored)
        {
          ECMSingleton::Instance().clean(this->worldName);
        }
      }

      /// \brief Store the world's managers.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      void Configure(const ignition::gazebo::Entity & /*_entity*/,
                     const std::shared_ptr<const sdf::Element> & /*_sdf*/,
                     ignition::gazebo::EntityComponentManager &_ecm,
                     ignition::gazebo::EventManager &_eventMgr) override
      {
        ECMSingleton &registry = ECMSingleton::Instance();
        this->worldName = _ecm.Component<ignition::gazebo::components::Name>(
                                  ignition::gazebo::worldEntity(_ecm))
                              ->Data();
        if (PRODUCER_FAULT != 3 && registry.hasWorld(this->worldName))
        {
          return;
        }
        this->stored = registry.storePtrs(&_ecm, &_eventMgr, this->worldName);
        if (PRODUCER_FAULT == 2)
        {
          this->stop = _eventMgr.Connect<ignition::gazebo::events::Stop>(
              [this] { ECMSingleton::Instance().clean(this->worldName); });
        }
      }

    private:
      /// \brief The world's name.
      std::string worldName;

      /// \brief Whether this producer stored it.
      bool stored = false;

      /// \brief The connection to the world's stop event.
      ignition::common::ConnectionPtr stop;
    };
  }  // namespace test
}  // namespace travine
#endif

IGNITION_ADD_PLUGIN(travine::test::Producer, ignition::gazebo::System,
                    ignition::gazebo::ISystemConfigure)
