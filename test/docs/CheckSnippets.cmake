# SPDX-License-Identifier: Apache-2.0
# cmake -DROOT=<source tree> -P CheckSnippets.cmake
#
# The code that the README and the pages of docs/ show is copied from
# files that the tests compile, so that it cannot drift from them. In a
# document, a fenced block preceded by the line
#   <!-- snippet: examples/consumer/WorldFinderPlugin.cc#find -->
# must equal the region "find" of that file (its path relative to ROOT):
# the lines between one holding "[snippet find]" and the next holding
# "[snippet end]", in a comment of the file's language. Lines that mark
# other regions inside it are left out, so regions may nest. Both sides
# lose their common indentation, and lines of blanks count as empty;
# nothing else is normalised. Blocks without the marker (shell commands,
# output) are not checked.
#
# Checks the documents that Markdown.cmake lists. Fails naming each
# block that differs from its region, each marker whose file or region is
# missing, and a tree with no marked block at all.
cmake_minimum_required(VERSION 3.16)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Markdown.cmake)

# dedent(lines out): the lines without their common indentation, lines of
# blanks made empty.
function(dedent lines out)
  set(indent -1)
  foreach(line IN LISTS ${lines})
    if(line MATCHES "^\\|[ \t]*$")
      continue()
    endif()
    string(REGEX MATCH "^\\|[ \t]*" lead "${line}")
    string(LENGTH "${lead}" width)
    math(EXPR width "${width} - 1")
    if(indent EQUAL -1 OR width LESS indent)
      set(indent ${width})
    endif()
  endforeach()
  set(result "")
  foreach(line IN LISTS ${lines})
    if(line MATCHES "^\\|[ \t]*$")
      set(line "|")
    else()
      math(EXPR from "${indent} + 1")
      string(SUBSTRING "${line}" ${from} -1 line)
      set(line "|${line}")
    endif()
    list(APPEND result "${line}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# region(file name out error): the lines of region NAME of FILE, or a
# message in ERROR.
function(region file name out error)
  set(${error} "" PARENT_SCOPE)
  if(NOT EXISTS "${ROOT}/${file}")
    set(${error} "no file ${file}" PARENT_SCOPE)
    return()
  endif()
  read_lines("${ROOT}/${file}" lines)
  set(inside FALSE)
  set(found 0)
  set(result "")
  foreach(line IN LISTS lines)
    if(line MATCHES "{{L}}snippet ([^{} ]+){{R}}")
      set(marked "${CMAKE_MATCH_1}")
      if(inside AND marked STREQUAL "end")
        set(inside FALSE)
      elseif(NOT inside AND marked STREQUAL name)
        set(inside TRUE)
        math(EXPR found "${found} + 1")
      endif()
      continue()
    endif()
    if(inside)
      list(APPEND result "${line}")
    endif()
  endforeach()
  if(found EQUAL 0)
    set(${error} "no region [snippet ${name}] in ${file}" PARENT_SCOPE)
  elseif(found GREATER 1)
    set(${error} "region [snippet ${name}] begins ${found} times in ${file}"
      PARENT_SCOPE)
  elseif(inside)
    set(${error} "region [snippet ${name}] of ${file} has no [snippet end]"
      PARENT_SCOPE)
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# show(title lines): the lines, numbered, after a title.
function(show title lines)
  set(text "  ${title}\n")
  set(number 0)
  foreach(line IN LISTS ${lines})
    math(EXPR number "${number} + 1")
    decode("${line}" line)
    string(APPEND text "  ${number}| ${line}\n")
  endforeach()
  set(shown "${shown}${text}" PARENT_SCOPE)
endfunction()

# compare(a b out): the number of the first line where lists A and B
# differ, or 0 when they are equal.
function(compare a b out)
  list(LENGTH ${a} a_count)
  list(LENGTH ${b} b_count)
  set(i 0)
  while(i LESS a_count OR i LESS b_count)
    if(i LESS a_count)
      list(GET ${a} ${i} x)
    else()
      set(x "{{none}}")
    endif()
    if(i LESS b_count)
      list(GET ${b} ${i} y)
    else()
      set(y "{{none}}")
    endif()
    math(EXPR i "${i} + 1")
    if(NOT x STREQUAL y)
      set(${out} ${i} PARENT_SCOPE)
      return()
    endif()
  endwhile()
  set(${out} 0 PARENT_SCOPE)
endfunction()

markdown_documents(documents)

set(failures "")
set(checked 0)
foreach(document IN LISTS documents)
  read_lines("${ROOT}/${document}" lines)
  list(LENGTH lines total)
  set(number 0)
  set(marker "")
  set(fence "")
  while(number LESS total)
    list(GET lines ${number} line)
    math(EXPR number "${number} + 1")
    if(fence)
      # Inside a marked block, up to its closing fence.
      if(line MATCHES "^\\|[ \t]*${fence}[ \t]*$")
        math(EXPR checked "${checked} + 1")
        region("${file}" "${name}" expected error)
        if(error)
          string(APPEND failures
            "${document}:${start}: the block marked ${marker}: ${error}\n")
        else()
          dedent(expected expected)
          dedent(block block)
          compare(expected block differs)
          if(NOT differs EQUAL 0)
            set(shown "")
            show("${marker}:" expected)
            show("${document}, from line ${start}:" block)
            string(APPEND failures
              "${document}:${start}: the block marked ${marker} differs from "
              "its region, first at its line ${differs}\n${shown}")
          endif()
        endif()
        set(fence "")
        set(marker "")
      else()
        list(APPEND block "${line}")
      endif()
    elseif(marker)
      if(line MATCHES "^\\|[ \t]*(```+|~~~+)")
        set(fence "${CMAKE_MATCH_1}")
        set(block "")
        set(start ${number})
      else()
        math(EXPR before "${number} - 1")
        string(APPEND failures "${document}:${before}: the marker "
          "${marker} is not followed by a fenced block\n")
        set(marker "")
      endif()
    elseif(line MATCHES "^\\|<!-- snippet: ([^#]+)#([^ ]+) -->$")
      set(file "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      set(marker "${file}#${name}")
    endif()
  endwhile()
  if(fence)
    string(APPEND failures
      "${document}:${start}: the block marked ${marker} is not closed\n")
  elseif(marker)
    string(APPEND failures
      "${document}: the marker ${marker} ends the file\n")
  endif()
endforeach()

if(checked EQUAL 0)
  string(APPEND failures "no marked block in ${documents}\n")
endif()
if(failures)
  # Unwrapped, so that each failure's first line names its block.
  message("${failures}")
  message(FATAL_ERROR "Code in the documents differs from the sources "
    "(above).")
endif()
message(STATUS "${checked} marked blocks equal their regions")
