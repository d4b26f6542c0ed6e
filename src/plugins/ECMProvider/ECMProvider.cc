// SPDX-License-Identifier: Apache-2.0
#include "ECMProvider.hh"

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Component.hh>
#include <ignition/gazebo/components/Factory.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/gazebo/components/World.hh>
#include <ignition/plugin/Register.hh>
#include <sdf/Element.hh>

#include "ECMSingleton.hh"

// The component's types live in a named namespace, so that every module
// that carries this file (the provider, a copy of it built elsewhere) has
// the same C++ type behind the one type id the simulator's factory keeps.
// The version is in the namespace and in the registered name: a change of
// the data type takes a new version of both, so an old module and a new
// one in one process never share a type id.
namespace travine
{
  namespace plugins
  {
    namespace gazebo
    {
      namespace registration
      {
        inline namespace v1
        {
          /// \brief One world's entry in the registry, removed when the
          /// last holder lets it go: when the world's entity-component
          /// manager is destroyed, or when the component is removed from
          /// the world entity.
          class Registration
          {
          public:
            /// \brief Store the world's managers under its name. A name
            /// already stored is refused with the registry's error line,
            /// and this registration then holds nothing.
            /// \param[in] _worldName The world's name.
            /// \param[in] _ecm The world's entity-component manager.
            /// \param[in] _eventMgr The world's event manager.
            Registration(std::string _worldName,
                         ignition::gazebo::EntityComponentManager &_ecm,
                         ignition::gazebo::EventManager &_eventMgr)
              : worldName(std::move(_worldName)),
                ecm(&_ecm),
                stored(ECMSingleton::Instance().storePtrs(&_ecm, &_eventMgr,
                                                          this->worldName))
            {
            }

            /// \brief Remove the entry this registration stored, if the
            /// registry still holds it. The registry has no
            /// compare-and-remove: should another thread remove the entry
            /// and store the name again between the lookup and clean(), the
            /// later entry is dropped, but no destroyed manager is ever
            /// left behind. Touches nothing in the manager, which may be
            /// being destroyed.
            ~Registration()
            {
              ECMSingleton &registry = ECMSingleton::Instance();
              if (this->stored && registry.hasWorld(this->worldName) &&
                  registry.getECM(this->worldName) == this->ecm)
              {
                registry.clean(this->worldName);
              }
            }

            /// \brief One entry, removed once: neither copied nor assigned.
            Registration(const Registration &) = delete;

            /// \brief One entry, removed once: neither copied nor assigned.
            /// \return Never defined.
            Registration &operator=(const Registration &) = delete;

          private:
            /// \brief The world's name.
            const std::string worldName;

            /// \brief The manager stored under it, compared, never
            /// dereferenced.
            const ignition::gazebo::EntityComponentManager *const ecm;

            /// \brief Whether the registry took the entry.
            const bool stored;
          };

          /// \brief Writes and reads nothing: the registration means
          /// something only in this process, so the world's state messages
          /// (the scene broadcaster's, logs) carry the component empty, and
          /// a state applied to a world leaves its registration as it was.
          class NothingSerializer
          {
          public:
            /// \brief Write nothing.
            /// \param[in] _out The stream.
            /// \return The stream, unchanged.
            static std::ostream &Serialize(
                std::ostream &_out,
                const std::shared_ptr<Registration> & /*_data*/)
            {
              return _out;
            }

            /// \brief Read nothing; the component read stays as it was.
            /// \param[in] _in The stream.
            /// \return The stream, unchanged.
            static std::istream &Deserialize(
                std::istream &_in, std::shared_ptr<Registration> & /*_data*/)
            {
              return _in;
            }
          };

          /// \brief The component on the world entity that holds its
          /// registration; its copies share it. One created by the
          /// simulator from a state message holds none.
          using WorldRegistration = ignition::gazebo::components::Component<
              std::shared_ptr<Registration>, class WorldRegistrationTag,
              NothingSerializer>;
        }  // namespace v1
      }  // namespace registration
    }  // namespace gazebo
  }  // namespace plugins
}  // namespace travine

namespace
{
  using travine::plugins::gazebo::registration::WorldRegistration;

  // Registered in the simulator's component factory, which keeps the first
  // registration of a type for the life of the process: the module is
  // linked with -z nodelete, so that the code it keeps stays loaded.
  IGN_GAZEBO_REGISTER_COMPONENT("travine.components.WorldRegistration.v1",
                                WorldRegistration)

  /// \brief The name a world is stored under: the name of the world that
  /// the server loaded, as its SDF spells it (its /world/<name>/ topics
  /// spell it as a valid topic name, which may differ). Log playback
  /// rewrites the world entity's name with the recorded world's.
  /// A system that the world's SDF declares finds the name in the <world>
  /// element that holds its <plugin> element; one added with
  /// Server::AddSystem, which the server hands the <world> element itself,
  /// finds it there. Others find it in the world's SDF, which the server
  /// keeps on the world entity once the world's own systems are
  /// configured, unless a recorded state applied before that put one with
  /// an empty name there; the world entity's name is the last resort.
  /// \param[in] _ecm The world's entity-component manager.
  /// \param[in] _world The world entity.
  /// \param[in] _sdf The system's <plugin> element, the <world> element,
  /// or null.
  /// \return The name; empty when the world has none.
  std::string StoredName(const ignition::gazebo::EntityComponentManager &_ecm,
                         const ignition::gazebo::Entity _world,
                         const std::shared_ptr<const sdf::Element> &_sdf)
  {
    for (std::shared_ptr<const sdf::Element> element = _sdf; element;
         element = element->GetParent())
    {
      if (element->GetName() == "world")
      {
        return element->Get<std::string>("name");
      }
    }
    const auto *sdfWorld =
        _ecm.Component<ignition::gazebo::components::WorldSdf>(_world);
    if (sdfWorld != nullptr && !sdfWorld->Data().Name().empty())
    {
      return sdfWorld->Data().Name();
    }
    const auto *name =
        _ecm.Component<ignition::gazebo::components::Name>(_world);
    return name == nullptr ? std::string() : name->Data();
  }
}  // namespace

//////////////////////////////////////////////////
void travine::plugins::gazebo::ECMProvider::Configure(
    const ignition::gazebo::Entity & /*_entity*/,
    const std::shared_ptr<const sdf::Element> &_sdf,
    ignition::gazebo::EntityComponentManager &_ecm,
    ignition::gazebo::EventManager &_eventMgr)
{
  const ignition::gazebo::Entity world = ignition::gazebo::worldEntity(_ecm);
  const std::string name = StoredName(_ecm, world, _sdf);
  auto *registration = _ecm.Component<WorldRegistration>(world);
  if (name.empty() ||
      (registration != nullptr && registration->Data() != nullptr))
  {
    return;
  }
  // The entry lives as long as the component, so the world entity must
  // live as long as its manager: a playback rewind, or a request to remove
  // the world, then removes what is under the world but not the world.
  _ecm.PinEntity(world, false);
  // Refused or not, the world is marked as handled, so that a further
  // instance in it writes no second error line. A component that a state
  // message created holds nothing: it is filled.
  WorldRegistration filled(
      std::make_shared<registration::Registration>(name, _ecm, _eventMgr));
  if (registration == nullptr)
  {
    _ecm.CreateComponent(world, filled);
  }
  else
  {
    *registration = filled;
  }
}

IGNITION_ADD_PLUGIN(travine::plugins::gazebo::ECMProvider,
                    ignition::gazebo::System,
                    ignition::gazebo::ISystemConfigure)
