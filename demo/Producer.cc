// SPDX-License-Identifier: Apache-2.0
/*
 * The demo's producer plugin. Like a simulator system that holds a world's
 * managers, it stores them in the registry when it is configured for the
 * world, and removes the world's entry before the managers can go: when
 * the world stops, and for every world it still holds when it is
 * destroyed.
 */
#include <travine/plugins/gazebo/ECMSingleton.hh>

#include <iostream>
#include <set>
#include <string>

#include <ignition/plugin/Register.hh>

#include "WorldSystem.hh"

using travine::plugins::gazebo::ECMSingleton;

namespace travine
{
  namespace demo
  {
    /// \brief Stores each world it is configured for.
    class Producer : public WorldSystem
    {
    public:
      /// \brief Remove the worlds this producer stored.
      ~Producer() override
      {
        for (const std::string &name : this->stored)
        {
          Clean(name);
        }
      }

      /// \brief Store the world's managers under its name.
      /// \param[in] _worldName The world's name.
      /// \param[in] _ecm The world's entity-component manager.
      /// \param[in] _eventMgr The world's event manager.
      /// \return Whether the registry stored them.
      bool Configure(const std::string &_worldName,
                     ignition::gazebo::EntityComponentManager &_ecm,
                     ignition::gazebo::EventManager &_eventMgr) override
      {
        const bool stored =
            ECMSingleton::Instance().storePtrs(&_ecm, &_eventMgr, _worldName);
        std::cout << "  producer: storePtrs(&ecm, &eventMgr, \"" << _worldName
                  << "\") -> " << (stored ? "true" : "false") << std::endl;
        if (stored)
        {
          this->stored.insert(_worldName);
        }
        return stored;
      }

      /// \brief Remove the world's entry, whoever stored it: its managers
      /// are about to be destroyed.
      /// \param[in] _worldName The world's name.
      void Stop(const std::string &_worldName) override
      {
        Clean(_worldName);
        this->stored.erase(_worldName);
      }

    private:
      /// \brief Remove one world's entry and say so.
      /// \param[in] _worldName The world's name.
      static void Clean(const std::string &_worldName)
      {
        ECMSingleton::Instance().clean(_worldName);
        std::cout << "  producer: clean(\"" << _worldName << "\")" << std::endl;
      }

      /// \brief The worlds this producer stored and has not removed.
      std::set<std::string> stored;
    };
  }  // namespace demo
}  // namespace travine

IGNITION_ADD_PLUGIN(travine::demo::Producer, travine::demo::WorldSystem)
