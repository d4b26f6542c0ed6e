# SPDX-License-Identifier: Apache-2.0
# cmake -DROOT=<source tree> -DWORK=<scratch folder> -P DriftCheck.cmake
#
# Shows that CheckSnippets.cmake catches drift: a copy of the documents and
# of the sources they quote passes it; the same copy with one line of the
# first marked block of README.md changed fails it, naming that block.
cmake_minimum_required(VERSION 3.16)

set(checker ${CMAKE_CURRENT_LIST_DIR}/CheckSnippets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CopyCheck.cmake)

# The first marked block of README.md: its marker, and the number of its
# opening fence's line.
file(READ "${WORK}/README.md" text)
string(REGEX MATCH "\n<!-- snippet: ([^\n]+) -->\n" found "${text}")
if(NOT found)
  message(FATAL_ERROR "README.md has no marked block")
endif()
set(marker "${CMAKE_MATCH_1}")
string(FIND "${text}" "${found}" at)
string(LENGTH "${found}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${text}" 0 ${at} head)
string(SUBSTRING "${text}" ${at} -1 rest)
string(REGEX MATCHALL "\n" newlines "${head}")
list(LENGTH newlines fence)
math(EXPR fence "${fence} + 1")

# Append a word to the block's first line, leaving every other byte as is.
string(REGEX MATCH "^[^\n]*\n[^\n]*" lines "${rest}")
string(LENGTH "${lines}" length)
string(SUBSTRING "${rest}" ${length} -1 rest)
file(WRITE "${WORK}/README.md" "${head}${lines} drifted${rest}")

check(status output)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passes a block that drifted:\n${output}")
endif()
if(NOT output MATCHES "README.md:${fence}: the block marked ${marker} differs")
  message(FATAL_ERROR "the check does not name the drifted block "
    "(README.md:${fence}, ${marker}):\n${output}")
endif()
message(STATUS "README.md:${fence} (${marker}) drifted, and the check names it")
