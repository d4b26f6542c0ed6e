# SPDX-License-Identifier: Apache-2.0
# ecmsingleton_add_provider(TARGET GAZEBO_TARGET): the world system
# ECMProvider (src/plugins/ECMProvider/ECMProvider.cc) as the module
# libECMProvider.so, built against GAZEBO_TARGET: the simulator, or the
# headers standing in for it (gazebo-standin/). It stays loaded once
# loaded (-z nodelete): the simulator's component factory keeps, for the
# life of the process, the code of the first module that registered the
# system's component, so a second server of the process would call into
# an unloaded module otherwise.
function(ecmsingleton_add_provider target gazebo_target)
  find_package(ignition-plugin1 REQUIRED COMPONENTS register)
  add_library(${target} MODULE
    ${PROJECT_SOURCE_DIR}/src/plugins/ECMProvider/ECMProvider.cc)
  target_link_libraries(${target} PRIVATE
    ECMSingleton::ECMSingleton ${gazebo_target} ignition-plugin1::register)
  target_link_options(${target} PRIVATE
    "LINKER:--no-undefined" "LINKER:-z,nodelete")
  # Default visibility, as the simulator's own systems have: the inline
  # singletons of its headers, such as the component factory, must be the
  # process's one copy, not the module's own.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ECMProvider)
endfunction()
