// SPDX-License-Identifier: Apache-2.0
/*
 * The world system that makes a world's managers reachable by name, through
 * the process's registry, from any module of the simulator's process.
 *
 * A world loads it with one element, in the world or in one of its models:
 *   <plugin filename="ECMProvider"
 *           name="travine::plugins::gazebo::ECMProvider"/>
 */
#ifndef TRAVINE_PLUGINS_GAZEBO_ECMPROVIDER_HH_
#define TRAVINE_PLUGINS_GAZEBO_ECMPROVIDER_HH_

#include <memory>

#include <ignition/gazebo/System.hh>

namespace travine
{
  namespace plugins
  {
    namespace gazebo
    {
      /// \brief Stores its world's entity-component manager and event
      /// manager in the registry under the world's name, for as long as
      /// that entity-component manager lives.
      ///
      /// The registration belongs to the world, not to the system: it is
      /// held by a component on the world entity, which the provider pins,
      /// so that neither a playback rewind nor a request to remove the
      /// world removes it; the entity-component manager's own destructor
      /// then removes the entry, on whichever thread destroys the world and
      /// however the world was stopped. The simulator destroys a world's
      /// entity-component manager before its event manager and its
      /// systems, so no module can fetch either manager from the registry
      /// once they are gone. Nothing is done on the simulator's stop event,
      /// which may run inside a signal handler.
      ///
      /// The world is stored under the name of the world the server
      /// loaded, which names its /world/<name>/ topics, also while the
      /// server plays a log back. A world is registered once: further
      /// instances in the same world (two models that carry the system, a
      /// model spawned twice) and an instance configured again store
      /// nothing and write nothing; an empty registration, which a state
      /// applied to the world creates, is filled. A world whose name
      /// another world of the process already stored (in another server)
      /// is refused with the registry's one error line and left to the
      /// world that holds the name.
      class ECMProvider : public ignition::gazebo::System,
                          public ignition::gazebo::ISystemConfigure
      {
      public:
        /// \brief Register the world that holds _entity, unless it is
        /// registered already, and pin the world entity.
        /// \param[in] _entity The world, or the model whose <plugin> this
        /// is; the world's own name is stored either way.
        /// \param[in] _sdf The system's <plugin> element, whose enclosing
        /// <world>, when the world's SDF declares the system, names the
        /// world; may be null.
        /// \param[in] _ecm The world's entity-component manager.
        /// \param[in] _eventMgr The world's event manager.
        void Configure(const ignition::gazebo::Entity &_entity,
                       const std::shared_ptr<const sdf::Element> &_sdf,
                       ignition::gazebo::EntityComponentManager &_ecm,
                       ignition::gazebo::EventManager &_eventMgr) override;
      };
    }  // namespace gazebo
  }  // namespace plugins
}  // namespace travine

#endif
