# SPDX-License-Identifier: Apache-2.0
# Runs the host example in HOME_DIR, emptied first, with a free profiler
# port, and checks its exit status and its findings.
#   cmake -DHOST=<embedding_host> -DMODE=<mode> -DCHUNKS=<chunks>
#         [-DSIGNAL=INT|TERM -DAT=<regular expression>]
#         -DCORE_PLUGINS=<the simulator's system folder> -DHOME_DIR=<folder>
#         -P RunHost.cmake
# With SIGNAL, the host gets it once it has written a line matching AT
# (SignalAt.sh); it must then stop, destroy the server and exit 0. MODE
# names what the host must write besides the registry's answers:
#   full: the crate seen and the box at rest;
#   interrupted: that it stopped for the signal, the crate and the box;
#   interrupted_early: that it stopped for the signal.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/.ignition")
set(ENV{HOME} "${HOME_DIR}")
# Port 0: the kernel gives Ignition Common's profiler a free port, so that
# hosts run at once do not fail to bind it.
set(ENV{RMT_PORT} 0)
execute_process(
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/SignalAt.sh" "${SIGNAL}" "${AT}"
    "${HOST}" "${CHUNKS}"
  WORKING_DIRECTORY "${HOME_DIR}"
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the host exited with ${result}")
endif()

set(expected
  "World \"falling_box\" in the registry: yes"
  "Server destroyed; the registry holds \"falling_box\": no")
if(MODE MATCHES "^interrupted")
  list(APPEND expected "Interrupted: the host stopped after step [0-9]+")
endif()
if(NOT MODE STREQUAL "interrupted_early")
  list(APPEND expected "WorldWatcher::PreUpdate saw it at step [0-9]+")
  # Once the simulator's physics system is installed, the box must fall
  # and rest on the ground; the host fails when it does not, and this makes
  # sure the physics system was the one found.
  file(GLOB physics "${CORE_PLUGINS}/*physics-system*")
  if(physics)
    list(APPEND expected "The box fell and rests")
  else()
    message("No physics system in ${CORE_PLUGINS}: the fall is not checked")
  endif()
endif()
foreach(line IN LISTS expected)
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the host did not write: ${line}")
  endif()
endforeach()
