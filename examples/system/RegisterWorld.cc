// SPDX-License-Identifier: Apache-2.0
/*
 * A world system that makes its world's managers reachable by name from
 * any module of the simulator's process, through the registry.
 *
 * The simulator destroys a world's ECM first, then its EventManager, then
 * its systems: by the time this system's destructor runs, the managers it
 * stored are gone. It therefore removes its entry when the world stops,
 * on events::Stop, which the server emits on every world before it
 * destroys any of them.
 *
 * Add it to a world's SDF and put the library on
 * IGN_GAZEBO_SYSTEM_PLUGIN_PATH:
 *   <plugin filename="libregister_world.so" name="example::RegisterWorld"/>
 */
#include <memory>
#include <string>

#include <ignition/common/Event.hh>
#include <ignition/gazebo/Events.hh>
#include <ignition/gazebo/System.hh>
#include <ignition/gazebo/components/Name.hh>
#include <ignition/plugin/Register.hh>
#include <travine/plugins/gazebo/ECMSingleton.hh>

using travine::plugins::gazebo::ECMSingleton;

namespace example
{
  /// \brief Stores its world's managers under the world's name while the
  /// world runs.
  class RegisterWorld : public ignition::gazebo::System,
                        public ignition::gazebo::ISystemConfigure
  {
  public:
    /// \brief Store the world's managers and connect to the world's stop.
    /// \param[in] _entity The world entity.
    /// \param[in] _sdf The system's <plugin> element (unused).
    /// \param[in] _ecm The world's entity-component manager.
    /// \param[in] _eventMgr The world's event manager.
    void Configure(const ignition::gazebo::Entity &_entity,
                   const std::shared_ptr<const sdf::Element> & /*_sdf*/,
                   ignition::gazebo::EntityComponentManager &_ecm,
                   ignition::gazebo::EventManager &_eventMgr) override
    {
      const auto *name =
          _ecm.Component<ignition::gazebo::components::Name>(_entity);
      // A refused store (a second world of the same name) leaves the entry
      // to the world that holds it: this system then cleans nothing.
      if (name == nullptr ||
          !ECMSingleton::Instance().storePtrs(&_ecm, &_eventMgr, name->Data()))
      {
        return;
      }
      this->worldName = name->Data();
      this->stopConnection = _eventMgr.Connect<ignition::gazebo::events::Stop>(
          [this]() { this->Forget(); });
    }

    /// \brief Remove the entry if the world never stopped. The connection
    /// is released here, never in its own callback.
    ~RegisterWorld() override
    {
      this->Forget();
    }

  private:
    /// \brief Remove the world's entry, if this system still holds one.
    void Forget()
    {
      if (!this->worldName.empty())
      {
        ECMSingleton::Instance().clean(this->worldName);
        this->worldName.clear();
      }
    }

    /// \brief The name this system stored, or empty when it holds none.
    std::string worldName;

    /// \brief The connection to the world's events::Stop.
    ignition::common::ConnectionPtr stopConnection;
  };
}  // namespace example

IGNITION_ADD_PLUGIN(example::RegisterWorld, ignition::gazebo::System,
                    example::RegisterWorld::ISystemConfigure)
