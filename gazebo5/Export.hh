/* SPDX-License-Identifier: Apache-2.0 */
/* The symbol visibility and deprecation macros of Ignition Gazebo 5. */
#ifndef IGNITION_GAZEBO_EXPORT_HH_
#define IGNITION_GAZEBO_EXPORT_HH_

#define IGNITION_GAZEBO_VISIBLE __attribute__((visibility("default")))
#define IGNITION_GAZEBO_HIDDEN __attribute__((visibility("hidden")))

#ifndef IGN_DEPRECATED
#define IGN_DEPRECATED(version) __attribute__((deprecated))
#endif

#endif
