// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's <ignition/gazebo/EventManager.hh>.
#ifndef IGNITION_GAZEBO_EVENTMANAGER_HH_
#define IGNITION_GAZEBO_EVENTMANAGER_HH_

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include <ignition/common/Event.hh>

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief A world's events, one Ignition Common event per event type,
      /// created at its first connection.
      class EventManager
      {
      public:
        /// \brief No events yet.
        EventManager() = default;

        /// \brief Runs the destruction hook, then destroys the events.
        ~EventManager()
        {
          if (this->onDestroyed)
          {
            this->onDestroyed();
          }
        }

        /// \brief A world's manager is neither copied nor moved.
        EventManager(const EventManager &) = delete;

        /// \brief A world's manager is neither copied nor moved.
        /// \return Never defined.
        EventManager &operator=(const EventManager &) = delete;

        /// \brief Connect a callback to an event.
        /// \param[in] _subscriber The callback.
        /// \return The connection; releasing it disconnects the callback.
        template<typename E>
        ignition::common::ConnectionPtr Connect(
            const typename E::CallbackT &_subscriber)
        {
          std::unique_ptr<ignition::common::Event> &event =
              this->events[std::type_index(typeid(E))];
          if (!event)
          {
            event = std::make_unique<E>();
          }
          return static_cast<E &>(*event).Connect(_subscriber);
        }

        /// \brief Call every callback connected to an event.
        /// \param[in] _args The event's arguments.
        template<typename E, typename... Args>
        void Emit(Args &&..._args)
        {
          const auto found = this->events.find(std::type_index(typeid(E)));
          if (found != this->events.end())
          {
            E &event = static_cast<E &>(*found->second);
            event(std::forward<Args>(_args)...);
          }
        }

        /// \brief Test hook of this stand-in: something to read back
        /// through a fetched pointer.
        int id = 0;

        /// \brief Test hook of this stand-in: called first thing when the
        /// manager is destroyed.
        std::function<void()> onDestroyed;

      private:
        /// \brief The events, by event type.
        std::unordered_map<std::type_index,
                           std::unique_ptr<ignition::common::Event>>
            events;
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
