# SPDX-License-Identifier: Apache-2.0
# Runs the host example in HOME_DIR, emptied first, and checks its exit
# status and its findings.
#   cmake -DHOST=<embedding_host> -DMODE=chunks|sigint
#         -DCORE_PLUGINS=<the simulator's system folder> -DHOME_DIR=<folder>
#         -P RunHost.cmake
# chunks: 10 chunks of 100 steps. sigint: chunks without end until SIGINT,
# sent after 4 s, ends the chunk under way; the host must then stop.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/.ignition")
if(MODE STREQUAL "sigint")
  # --preserve-status: the host's own exit status, not timeout's; a host
  # that runs on after the stop is killed 30 s later.
  set(command timeout --preserve-status -k 30 -s INT 4 "${HOST}" 1000000)
else()
  set(command "${HOST}" 10)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME_DIR}" ${command}
  WORKING_DIRECTORY "${HOME_DIR}"
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result
  TIMEOUT 100)
message("${output}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the host exited with ${result}")
endif()

set(expected
  "World \"falling_box\" in the registry: yes"
  "WorldWatcher::PreUpdate saw it at step [0-9]+"
  "Server destroyed; the registry holds \"falling_box\": no")
if(MODE STREQUAL "sigint")
  list(APPEND expected "The simulator stopped \\(SIGINT\\) at step [0-9]+")
endif()
# Once the simulator's physics system is installed, the box must fall and
# rest on the ground; the host fails when it does not, and this makes sure
# the physics system was the one found.
file(GLOB physics "${CORE_PLUGINS}/*physics-system*")
if(physics)
  list(APPEND expected "The box fell and rests")
else()
  message("No physics system in ${CORE_PLUGINS}: the fall is not checked")
endif()
foreach(line IN LISTS expected)
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the host did not write: ${line}")
  endif()
endforeach()
