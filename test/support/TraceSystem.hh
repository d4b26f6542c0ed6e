// SPDX-License-Identifier: Apache-2.0
/*
 * A system of the tests' own that records its world's lifecycle, one line
 * at a time, to the file that ECMSINGLETON_TRACE_FILE names. The same
 * source is built against the stand-in server and against Ignition Gazebo
 * 5, so that one scenario's traces in both servers can be compared.
 */
#ifndef TEST_SUPPORT_TRACESYSTEM_HH_
#define TEST_SUPPORT_TRACESYSTEM_HH_

#include <memory>
#include <string>

#include <ignition/common/Event.hh>
#include <ignition/gazebo/System.hh>

namespace travine
{
  namespace test
  {
    /// \brief Records, as "<world> <label> <event>" lines: its Configure,
    /// each step's PreUpdate, each stop event and its own destruction. The
    /// first one configured on a world also records the destruction of
    /// the world's ECM and EventManager, as "<world> ecm destroyed" and
    /// "<world> eventmanager destroyed". Its label is the text of its
    /// <plugin> element's <label> child.
    class TraceSystem : public ignition::gazebo::System,
                        public ignition::gazebo::ISystemConfigure,
                        public ignition::gazebo::ISystemPreUpdate
    {
    public:
      /// \brief Record the system's destruction, once configured.
      ~TraceSystem() override;

      /// \brief Record the Configure, connect to the stop event and, first
      /// on the world, watch the world's managers.
      /// \param[in] _entity The world entity.
      /// \param[in] _sdf The system's <plugin> element.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      void Configure(const ignition::gazebo::Entity &_entity,
                     const std::shared_ptr<const sdf::Element> &_sdf,
                     ignition::gazebo::EntityComponentManager &_ecm,
                     ignition::gazebo::EventManager &_eventMgr) override;

      /// \brief Record the step: "step <n>", or "paused-step <n>".
      /// \param[in] _info The step.
      /// \param[in] _ecm The world's entity-component manager.
      void PreUpdate(const ignition::gazebo::UpdateInfo &_info,
                     ignition::gazebo::EntityComponentManager &_ecm) override;

    private:
      /// \brief The world's name and the label, which begin its lines.
      std::string prefix;

      /// \brief The connection to the world's stop event.
      ignition::common::ConnectionPtr stopConn;

      /// \brief The connection that sees the event manager's destruction.
      ignition::common::ConnectionPtr managerConn;
    };
  }  // namespace test
}  // namespace travine

#endif
