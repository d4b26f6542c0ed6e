# SPDX-License-Identifier: Apache-2.0
# Runs the demo with HOME_DIR, emptied first and holding only the .ignition
# folder that Ignition Common's console would otherwise create, as its
# home, and fails unless it exits 0 and leaves no console log there. Port
# 0 gives Ignition Common's profiler a free port from the kernel, so that
# the demo's physics does not fail to bind the fixed one while another
# process steps physics.
#   cmake -DDEMO=<demo_host> -DHOME_DIR=<folder> -P RunDemo.cmake
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/.ignition")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME_DIR}" RMT_PORT=0 "${DEMO}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the demo exited with ${result}")
endif()
if(EXISTS "${HOME_DIR}/.ignition/auto_default.log")
  message(FATAL_ERROR "the demo wrote ${HOME_DIR}/.ignition/auto_default.log")
endif()
