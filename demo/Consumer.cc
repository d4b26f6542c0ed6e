// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's consumer plugin. It has no link to the producer: configured
 * for a world, it lists the worlds in the registry, checks that the world
 * is stored, fetches its managers by name and answers whether they are the
 * ones the world has.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <ignition/plugin/Register.hh>

#include "WorldSystem.hh"

using travine::plugins::gazebo::ECMSingleton;

namespace
{
  /// \brief Put the stored world names in words.
  /// \param[in] _names The names, in the registry's order.
  /// \return The names sorted and quoted, or "(none)".
  std::string Names(std::vector<std::string> _names)
  {
    std::sort(_names.begin(), _names.end());
    std::string text;
    for (const std::string &name : _names)
    {
      text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text.empty() ? "(none)" : text;
  }

  /// \brief Put a fetched manager in words.
  /// \param[in] _fetched What the registry gave.
  /// \param[in] _own The world's own manager.
  /// \param[in] _kind The manager's class, for the words.
  /// \return "null", "this world's <kind>" or "another <kind>".
  template<typename Manager>
  std::string Describe(const Manager *_fetched, const Manager &_own,
                       const std::string &_kind)
  {
    if (_fetched == nullptr)
    {
      return "null";
    }
    return (_fetched == &_own ? "this world's " : "another ") + _kind;
  }
}  // namespace

namespace travine
{
  namespace demo
  {
    /// \brief Fetches each world it is configured for.
    class Consumer : public WorldSystem
    {
    public:
      /// \brief Fetch the world's managers by name.
      /// \param[in] _worldName The world's name.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      /// \return Whether the registry gave both of this world's managers.
      bool Configure(const std::string &_worldName,
                     ignition::gazebo::EntityComponentManager &_ecm,
                     ignition::gazebo::EventManager &_eventMgr) override
      {
        const ECMSingleton &registry = ECMSingleton::Instance();
        std::cout << "  consumer: worldNames() -> "
                  << Names(registry.worldNames()) << std::endl;
        const bool valid = registry.valid(_worldName);
        std::cout << "  consumer: valid(\"" << _worldName << "\") -> "
                  << (valid ? "true" : "false") << std::endl;
        if (!valid)
        {
          return false;
        }
        const auto *ecm = registry.getECM(_worldName);
        std::cout << "  consumer: getECM(\"" << _worldName << "\") -> "
                  << Describe(ecm, _ecm, "ECM") << std::endl;
        const auto *eventMgr = registry.getEventManager(_worldName);
        std::cout << "  consumer: getEventManager(\"" << _worldName << "\") -> "
                  << Describe(eventMgr, _eventMgr, "EventManager") << std::endl;
        return ecm == &_ecm && eventMgr == &_eventMgr;
      }
    };
  }  // namespace demo
}  // namespace travine

IGNITION_ADD_PLUGIN(travine::demo::Consumer, travine::demo::WorldSystem)
