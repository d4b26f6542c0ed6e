# SPDX-License-Identifier: Apache-2.0
# Fails unless the library's dynamic symbol table defines exactly the
# registry class's own members: each member below is exported, and nothing
# else is, neither a nested class's members (ECMSingleton::Impl) nor a
# member's static local variables.
#   cmake -DLIBRARY=<path to libECMSingleton.so> -P CheckExports.cmake
cmake_minimum_required(VERSION 3.16)
set(class travine::plugins::gazebo::ECMSingleton)
# The members that the header declares, the constructor and destructor
# included.
set(expected ECMSingleton ~ECMSingleton Instance storePtrs hasWorld valid
  getECM getEventManager worldNames clean)

execute_process(
  COMMAND nm -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE symbols
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
string(LENGTH "${class}::" prefix_length)
set(found "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  # "<address> <type> <name>": a member is the class's name, the member's
  # name (with the ABI tag of a member that returns a std::string), its
  # parameters and nothing after them but a const.
  string(REGEX REPLACE "^[0-9a-f]* +[A-Za-z] +" "" name "${line}")
  string(FIND "${name}" "${class}::" at)
  set(member "")
  if(at EQUAL 0)
    string(SUBSTRING "${name}" ${prefix_length} -1 rest)
    # A name that goes on after a parameter list, as a local variable's or
    # a lambda's does, is not the member itself.
    if(NOT rest MATCHES "\\)::"
       AND rest MATCHES "^(~?[A-Za-z_][A-Za-z_0-9]*)(\\[abi:[a-z0-9]+\\])?\\(.*\\)( const)?$")
      set(member ${CMAKE_MATCH_1})
    endif()
  endif()
  if(member AND member IN_LIST expected)
    list(APPEND found ${member})
  else()
    message(SEND_ERROR "exported by mistake: ${name}")
  endif()
endforeach()

foreach(member IN LISTS expected)
  if(NOT member IN_LIST found)
    message(SEND_ERROR "not exported: ${class}::${member}")
  endif()
endforeach()
