// SPDX-License-Identifier: Apache-2.0
// Built against both master headers: an entity-component manager gives a
// component back, and the program prints the build's full version.
#include <ignition/gazebo.hh>
#include <ignition/gazebo/components.hh>

#include <iostream>

int main()
{
  ignition::gazebo::EntityComponentManager ecm;
  const auto entity = ecm.CreateEntity();
  ecm.CreateComponent(entity, ignition::gazebo::components::Name("box"));
  const auto *name =
      ecm.Component<ignition::gazebo::components::Name>(entity);
  if (nullptr == name || name->Data() != "box")
  {
    std::cerr << "the Name component did not come back\n";
    return 1;
  }
  std::cout << IGNITION_GAZEBO_VERSION_FULL << "\n";
  return 0;
}
