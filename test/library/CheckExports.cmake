# SPDX-License-Identifier: Apache-2.0
# Fails unless the library's dynamic symbol table defines nothing but the
# registry class's own members.
#   cmake -DLIBRARY=<path to libECMSingleton.so> -P CheckExports.cmake
execute_process(
  COMMAND nm -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE symbols
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
set(members 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES " travine::plugins::gazebo::ECMSingleton::")
    math(EXPR members "${members} + 1")
  else()
    message(SEND_ERROR "exported by mistake: ${line}")
  endif()
endforeach()
if(members EQUAL 0)
  message(FATAL_ERROR "the registry's members are not exported")
endif()
