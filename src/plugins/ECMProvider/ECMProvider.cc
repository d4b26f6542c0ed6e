// SPDX-License-Identifier: Apache-2.0
#include "ECMProvider.hh"

#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include <ignition/gazebo/EntityComponentManager.hh>
#include <ignition/gazebo/Util.hh>
#include <ignition/gazebo/components/Component.hh>
#include <ignition/gazebo/components/Factory.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>

#include "ECMSingleton.hh"

namespace
{
  using travine::plugins::gazebo::ECMSingleton;

  /// \brief One world's entry in the registry, removed when the last
  /// holder lets it go: the world entity's component, inside the
  /// entity-component manager's destructor.
  class Registration
  {
  public:
    /// \brief Store the world's managers under its name. A name already
    /// stored is refused with the registry's error line, and this
    /// registration then holds nothing.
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

    /// \brief Remove the entry this registration stored, if the registry
    /// still holds it. The registry has no compare-and-remove: should
    /// another thread remove the entry and store the name again between
    /// the lookup and clean(), the later entry is dropped, but no
    /// destroyed manager is ever left behind. Touches nothing in the
    /// manager, which is being destroyed.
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

    /// \brief The manager stored under it, compared, never dereferenced.
    const ignition::gazebo::EntityComponentManager *const ecm;

    /// \brief Whether the registry took the entry.
    const bool stored;
  };

  /// \brief Writes and reads nothing: the registration means something
  /// only in this process, so the world's state messages (the scene
  /// broadcaster's, logs) carry the component empty.
  class NothingSerializer
  {
  public:
    /// \brief Write nothing.
    /// \param[in] _out The stream.
    /// \return The stream, unchanged.
    static std::ostream &Serialize(
        std::ostream &_out, const std::shared_ptr<Registration> & /*_data*/)
    {
      return _out;
    }

    /// \brief Read nothing; the component read stays empty.
    /// \param[in] _in The stream.
    /// \return The stream, unchanged.
    static std::istream &Deserialize(std::istream &_in,
                                     std::shared_ptr<Registration> & /*_data*/)
    {
      return _in;
    }
  };

  /// \brief The component on the world entity that holds its registration;
  /// its copies share it.
  using WorldRegistration =
      ignition::gazebo::components::Component<std::shared_ptr<Registration>,
                                              class WorldRegistrationTag,
                                              NothingSerializer>;
}  // namespace

// Registered in the simulator's component factory, which keeps the first
// registration of a type for the life of the process: the module is
// linked with -z nodelete, so that the code it keeps stays loaded.
IGN_GAZEBO_REGISTER_COMPONENT("travine.components.WorldRegistration",
                              WorldRegistration)

//////////////////////////////////////////////////
void travine::plugins::gazebo::ECMProvider::Configure(
    const ignition::gazebo::Entity & /*_entity*/,
    const std::shared_ptr<const sdf::Element> & /*_sdf*/,
    ignition::gazebo::EntityComponentManager &_ecm,
    ignition::gazebo::EventManager &_eventMgr)
{
  const ignition::gazebo::Entity world = ignition::gazebo::worldEntity(_ecm);
  const auto *name = _ecm.Component<ignition::gazebo::components::Name>(world);
  if (name == nullptr || _ecm.Component<WorldRegistration>(world) != nullptr)
  {
    return;
  }
  // Refused or not, the world is marked as handled, so that a further
  // instance in it writes no second error line.
  _ecm.CreateComponent(world, WorldRegistration(std::make_shared<Registration>(
                                  name->Data(), _ecm, _eventMgr)));
}

IGNITION_ADD_PLUGIN(travine::plugins::gazebo::ECMProvider,
                    ignition::gazebo::System,
                    ignition::gazebo::ISystemConfigure)
