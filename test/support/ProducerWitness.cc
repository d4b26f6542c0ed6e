// SPDX-License-Identifier: Apache-2.0
/*
 * The witness of a must-fail run: a system that the host declares right
 * after the producer under test, so that the simulator configures it next,
 * and that appends the registry's answer to the file that
 * ECMSINGLETON_TEST_PRODUCER_REPORT names: "stored world NAME" when the
 * registry holds a world with this system's manager, else "no world
 * stored with the manager of world NAME". A must-fail test counts only
 * once the producer was loaded and stored its world, so that it cannot
 * pass for a producer that is missing or never stores anything.
 *
 * Loaded as the producer itself, it is a module that loads and does
 * nothing to the registry: the must-fail tests must fail with it.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>

namespace travine
{
  namespace test
  {
    /// \brief Reports whether the registry holds the world it is
    /// configured in.
    class ProducerWitness : public ignition::gazebo::System,
                            public ignition::gazebo::ISystemConfigure
    {
    public:
      /// \brief Append the registry's answer for this world to the report.
      /// \param[in] _ecm The world's entity-component manager.
      void Configure(const ignition::gazebo::Entity & /*_entity*/,
                     const std::shared_ptr<const sdf::Element> & /*_sdf*/,
                     ignition::gazebo::EntityComponentManager &_ecm,
                     ignition::gazebo::EventManager & /*_eventMgr*/) override
      {
        const char *report = std::getenv("ECMSINGLETON_TEST_PRODUCER_REPORT");
        if (report == nullptr || *report == '\0')
        {
          return;
        }
        // The stored name may differ from the world entity's (under a log
        // playback, say): any entry holding this manager counts. hasWorld()
        // first, since getECM() of a missing name writes a console line.
        const travine::plugins::gazebo::ECMSingleton &registry =
            travine::plugins::gazebo::ECMSingleton::Instance();
        std::string line;
        for (const std::string &name : registry.worldNames())
        {
          if (registry.hasWorld(name) && registry.getECM(name) == &_ecm)
          {
            line = "stored world " + name;
          }
        }
        if (line.empty())
        {
          const auto *name = _ecm.Component<ignition::gazebo::components::Name>(
              ignition::gazebo::worldEntity(_ecm));
          line = "no world stored with the manager of world " +
                 (name != nullptr ? name->Data() : std::string("(unnamed)"));
        }
        std::ofstream(report, std::ios::app) << line << std::endl;
      }
    };
  }  // namespace test
}  // namespace travine

IGNITION_ADD_PLUGIN(travine::test::ProducerWitness, ignition::gazebo::System,
                    ignition::gazebo::ISystemConfigure)
