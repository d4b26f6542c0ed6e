// SPDX-License-Identifier: Apache-2.0
// Stands in for Ignition Gazebo 5's
// <ignition/gazebo/components/Factory.hh>: the stand-in's manager keeps a
// component of any type, so registering one does nothing.
#ifndef IGNITION_GAZEBO_COMPONENTS_FACTORY_HH_
#define IGNITION_GAZEBO_COMPONENTS_FACTORY_HH_

#include "ignition/gazebo/components/Component.hh"

/// \brief Register a component type under a name; nothing to do here.
#define IGN_GAZEBO_REGISTER_COMPONENT(_compType, _classname)

#endif
