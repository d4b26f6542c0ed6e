// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's
// <ignition/gazebo/EntityComponentManager.hh>.
#ifndef IGNITION_GAZEBO_ENTITYCOMPONENTMANAGER_HH_
#define IGNITION_GAZEBO_ENTITYCOMPONENTMANAGER_HH_

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <typeindex>
#include <utility>

#include "ignition/gazebo/Entity.hh"

namespace ignition
{
  namespace gazebo
  {
    inline namespace v5
    {
      /// \brief A world's entities and their components, each component
      /// type at most once per entity.
      class EntityComponentManager
      {
      public:
        /// \brief An empty world.
        EntityComponentManager() = default;

        /// \brief Frees the components, then runs the destruction hook: it
        /// sees what the simulator's manager leaves once its destructor
        /// returns.
        ~EntityComponentManager()
        {
          this->components.clear();
          if (this->onDestroyed)
          {
            this->onDestroyed();
          }
        }

        /// \brief A world's manager is neither copied nor moved.
        EntityComponentManager(const EntityComponentManager &) = delete;

        /// \brief A world's manager is neither copied nor moved.
        /// \return Never defined.
        EntityComponentManager &operator=(const EntityComponentManager &) =
            delete;

        /// \brief Create an entity without components.
        /// \return The new entity; the first is 1.
        Entity CreateEntity()
        {
          const Entity entity = this->entities.size() + 1;
          this->entities.insert(entity);
          return entity;
        }

        /// \brief Give an entity a component, or replace the one it has of
        /// that type.
        /// \param[in] _entity The entity.
        /// \param[in] _data The component.
        /// \return The entity's component.
        template<typename ComponentTypeT>
        ComponentTypeT *CreateComponent(const Entity _entity,
                                        const ComponentTypeT &_data)
        {
          auto component = std::make_shared<ComponentTypeT>(_data);
          this->components[Key<ComponentTypeT>(_entity)] = component;
          return component.get();
        }

        /// \brief Get an entity's component of one type.
        /// \param[in] _entity The entity.
        /// \return The component, or null when the entity has none.
        template<typename ComponentTypeT>
        const ComponentTypeT *Component(const Entity _entity) const
        {
          const auto found =
              this->components.find(Key<ComponentTypeT>(_entity));
          return found == this->components.end()
                     ? nullptr
                     : static_cast<const ComponentTypeT *>(found->second.get());
        }

        /// \brief Get an entity's component of one type.
        /// \param[in] _entity The entity.
        /// \return The component, or null when the entity has none.
        template<typename ComponentTypeT>
        ComponentTypeT *Component(const Entity _entity)
        {
          const auto *self = this;
          return const_cast<ComponentTypeT *>(
              self->Component<ComponentTypeT>(_entity));
        }

        /// \brief The first entity that has a component of a type.
        /// \param[in] _component A component of that type (unused).
        /// \return The entity, or kNullEntity when none has one.
        template<typename ComponentTypeT>
        Entity EntityByComponents(const ComponentTypeT & /*_component*/) const
        {
          for (const auto &component : this->components)
          {
            if (component.first.second == typeid(ComponentTypeT))
            {
              return component.first.first;
            }
          }
          return kNullEntity;
        }

        /// \brief Keep an entity from removal. The stand-in removes no
        /// entity, so there is nothing to keep.
        /// \param[in] _entity The entity (unused).
        /// \param[in] _recursive Whether its children too (unused).
        void PinEntity(const Entity /*_entity*/, bool /*_recursive*/ = true)
        {
        }

        /// \brief Count the world's entities.
        /// \return How many there are.
        std::size_t EntityCount() const
        {
          return this->entities.size();
        }

        /// \brief Test hook of this stand-in: something to read back
        /// through a fetched pointer.
        int id = 0;

        /// \brief Test hook of this stand-in: called when the manager is
        /// destroyed, once its components are gone.
        std::function<void()> onDestroyed;

      private:
        /// \brief Where an entity's component of one type is kept.
        using ComponentKey = std::pair<Entity, std::type_index>;

        /// \brief The key of an entity's component of one type.
        /// \param[in] _entity The entity.
        /// \return The key.
        template<typename ComponentTypeT>
        static ComponentKey Key(const Entity _entity)
        {
          return {_entity, std::type_index(typeid(ComponentTypeT))};
        }

        /// \brief The entities.
        std::set<Entity> entities;

        /// \brief The components, each of its own type.
        std::map<ComponentKey, std::shared_ptr<void>> components;
      };
    }  // namespace v5
  }  // namespace gazebo
}  // namespace ignition

#endif
