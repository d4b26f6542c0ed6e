// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's consumer: a module standing for an in-process language
 * binding. It has no link to the system that stored the worlds; it finds
 * them by name through the registry.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <ignition/plugin/Register.hh>
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include "WorldLookup.hh"

using travine::plugins::gazebo::ECMSingleton;

namespace travine
{
  namespace demo
  {
    /// \brief Answers every lookup from the registry.
    class Binding : public WorldLookup
    {
    public:
      /// \brief The names of the stored worlds, sorted.
      /// \return The names.
      std::vector<std::string> WorldNames() const override
      {
        std::vector<std::string> names = ECMSingleton::Instance().worldNames();
        std::sort(names.begin(), names.end());
        return names;
      }

      /// \brief Whether a world is stored.
      /// \param[in] _worldName The world's name.
      /// \return What hasWorld answered.
      bool HasWorld(const std::string &_worldName) const override
      {
        return ECMSingleton::Instance().hasWorld(_worldName);
      }

      /// \brief Fetch a world's entity-component manager.
      /// \param[in] _worldName The world's name.
      /// \return What getECM answered.
      ignition::gazebo::EntityComponentManager *ECM(
          const std::string &_worldName) const override
      {
        return ECMSingleton::Instance().getECM(_worldName);
      }

      /// \brief Fetch a world's event manager.
      /// \param[in] _worldName The world's name.
      /// \return What getEventManager answered.
      ignition::gazebo::EventManager *EventMgr(
          const std::string &_worldName) const override
      {
        return ECMSingleton::Instance().getEventManager(_worldName);
      }
    };
  }  // namespace demo
}  // namespace travine

IGNITION_ADD_PLUGIN(travine::demo::Binding, travine::demo::WorldLookup)
