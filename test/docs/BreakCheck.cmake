# SPDX-License-Identifier: Apache-2.0
# cmake -DROOT=<source tree> -DWORK=<scratch folder> -P BreakCheck.cmake
#
# Shows that CheckReferences.cmake catches each kind of break: a copy of
# the tree passes it; the same copy with one line appended to one file, a
# case at a time, fails it with the line that names the break.
cmake_minimum_required(VERSION 3.16)

set(checker ${CMAKE_CURRENT_LIST_DIR}/CheckReferences.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CopyCheck.cmake)

# A row: the file|the line appended to it|what the check must write.
set(failures "")
foreach(break_case
    "README.md|See [gone](docs/missing.md).|README.md:[0-9]+: the link [(]docs/missing.md[)]: no file or folder docs/missing.md"
    "docs/guide.md|See [gone](reference.md#no-such-heading).|docs/guide.md:[0-9]+: the link [(]reference.md#no-such-heading[)]: no heading of anchor #no-such-heading in reference.md"
    "docs/tests.md|See [gone](#no-such-heading).|docs/tests.md:[0-9]+: the link [(]#no-such-heading[)]: no heading of anchor #no-such-heading"
    "CONTRIBUTING.md|`cmake -DECMSINGLETON_NO_SUCH_OPTION=ON`|CONTRIBUTING.md:[0-9]+: the option -DECMSINGLETON_NO_SUCH_OPTION is not declared"
    "CMakeLists.txt|option(ECMSINGLETON_UNLISTED \"Not in the table\" OFF)|the setting ECMSINGLETON_UNLISTED has no row")
  string(REPLACE "|" ";" break_case "${break_case}")
  list(GET break_case 0 file)
  list(GET break_case 1 line)
  list(GET break_case 2 expected)
  file(READ "${WORK}/${file}" original)
  file(APPEND "${WORK}/${file}" "\n${line}\n")
  check(status output)
  file(WRITE "${WORK}/${file}" "${original}")
  if(status EQUAL 0)
    string(APPEND failures "the check passes ${file} with '${line}'\n")
  elseif(NOT output MATCHES "${expected}")
    string(APPEND failures "the check fails ${file} with '${line}', "
      "but does not write '${expected}':\n${output}\n")
  else()
    message(STATUS "${file} with '${line}': caught")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
