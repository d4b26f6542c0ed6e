// SPDX-License-Identifier: Apache-2.0
/*
 * Edits of a world's components that the example's system and its reset
 * share.
 */
#ifndef EXAMPLES_PYTHON_COMPONENTEDITS_HH_
#define EXAMPLES_PYTHON_COMPONENTEDITS_HH_

#include <vector>

#include <ignition/gazebo/EntityComponentManager.hh>

namespace example
{
  /// \brief Remove one component type from every entity that has it.
  /// \param[in] _ecm The world's manager.
  template<typename Component>
  void RemoveAll(ignition::gazebo::EntityComponentManager &_ecm)
  {
    std::vector<ignition::gazebo::Entity> holders;
    _ecm.Each<Component>(
        [&](const ignition::gazebo::Entity &_entity, const Component *) {
          holders.push_back(_entity);
          return true;
        });
    for (const ignition::gazebo::Entity entity : holders)
    {
      _ecm.RemoveComponent<Component>(entity);
    }
  }

  /// \brief Set a component's data, creating the component where missing.
  /// \param[in] _ecm The world's manager.
  /// \param[in] _entity The entity.
  /// \param[in] _data The data.
  template<typename Component>
  void Put(ignition::gazebo::EntityComponentManager &_ecm,
           ignition::gazebo::Entity _entity,
           const typename Component::Type &_data)
  {
    if (auto *component = _ecm.Component<Component>(_entity))
    {
      component->Data() = _data;
    }
    else
    {
      _ecm.CreateComponent(_entity, Component(_data));
    }
  }
}  // namespace example

#endif
