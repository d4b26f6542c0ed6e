# SPDX-License-Identifier: Apache-2.0
# cmake -DROOT=<source tree> -P CheckReferences.cmake
#
# What the documents point to must be there. In every document that
# Markdown.cmake lists, outside fenced blocks and code spans:
#   - a relative link, [text](path) or [text](path#anchor), names a file
#     or folder of the tree, relative to the document's folder;
#   - its anchor, or a link that is an anchor alone ([text](#anchor)),
#     names a heading of the Markdown file it points to, spelled as GitHub
#     spells a heading's anchor (lower case, punctuation dropped, each
#     blank a '-', a second heading of the same anchor "-1").
# Everywhere in the documents, fenced blocks included, a build option
# -DECMSINGLETON_<NAME> is one that the top-level CMakeLists.txt declares,
# with option() or as a cache entry; and every setting declared there is
# in the settings table of docs/reference.md. Fails naming each
# reference that does not resolve, by document and line.
cmake_minimum_required(VERSION 3.16)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Markdown.cmake)

# anchor(heading out): the anchor GitHub gives a heading's text, as
# read_lines() gives it.
function(anchor heading out)
  decode("${heading}" heading)
  string(TOLOWER "${heading}" heading)
  string(REGEX REPLACE "[^a-z0-9 _-]" "" heading "${heading}")
  string(REPLACE " " "-" heading "${heading}")
  set(${out} "${heading}" PARENT_SCOPE)
endfunction()

# anchors(file out): the anchors of the headings of FILE, outside its
# fenced blocks.
function(anchors file out)
  read_lines("${file}" lines)
  set(result "")
  set(fence "")
  foreach(line IN LISTS lines)
    if(fence)
      if(line MATCHES "^\\|[ \t]*${fence}[ \t]*$")
        set(fence "")
      endif()
    elseif(line MATCHES "^\\|[ \t]*(```+|~~~+)")
      set(fence "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\\|#+[ \t]+(.*[^# \t])[# \t]*$")
      anchor("${CMAKE_MATCH_1}" name)
      set(unique "${name}")
      set(count 0)
      while(unique IN_LIST result)
        math(EXPR count "${count} + 1")
        set(unique "${name}-${count}")
      endwhile()
      list(APPEND result "${unique}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# link_error(document target out): why the link TARGET of DOCUMENT does not
# resolve, or nothing when it does.
function(link_error document target out)
  set(${out} "" PARENT_SCOPE)
  get_filename_component(folder "${ROOT}/${document}" DIRECTORY)
  set(fragment "")
  if(target MATCHES "^([^#]*)#(.*)$")
    set(target "${CMAKE_MATCH_1}")
    set(fragment "${CMAKE_MATCH_2}")
  endif()
  if(target STREQUAL "")
    set(file "${ROOT}/${document}")
  else()
    get_filename_component(file "${folder}/${target}" ABSOLUTE)
    if(NOT EXISTS "${file}")
      set(${out} "no file or folder ${target}" PARENT_SCOPE)
      return()
    endif()
  endif()
  if(NOT fragment STREQUAL "")
    if(NOT file MATCHES "[.]md$")
      set(${out} "an anchor #${fragment} into ${target}, which is not a page"
        PARENT_SCOPE)
      return()
    endif()
    anchors("${file}" names)
    if(NOT fragment IN_LIST names)
      set(${out} "no heading of anchor #${fragment} in ${target}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The settings that the top-level CMakeLists.txt declares.
file(READ "${ROOT}/CMakeLists.txt" top_level)
string(REGEX MATCHALL "option\\([ \t\n]*ECMSINGLETON_[A-Z0-9_]+"
  options "${top_level}")
string(REGEX MATCHALL "set\\([ \t\n]*ECMSINGLETON_[A-Z0-9_]+[^)]*CACHE"
  cached "${top_level}")
set(declared "")
foreach(declaration IN LISTS options cached)
  string(REGEX MATCH "ECMSINGLETON_[A-Z0-9_]+" name "${declaration}")
  list(APPEND declared "${name}")
endforeach()
if(NOT declared)
  message(FATAL_ERROR "the top-level CMakeLists.txt declares no setting")
endif()

markdown_documents(documents)
set(failures "")
set(links 0)
foreach(document IN LISTS documents)
  read_lines("${ROOT}/${document}" lines)
  set(number 0)
  set(fence "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX MATCHALL "-DECMSINGLETON_[A-Z0-9_]+" used "${line}")
    foreach(option IN LISTS used)
      string(SUBSTRING "${option}" 2 -1 option)
      if(NOT option IN_LIST declared)
        string(APPEND failures "${document}:${number}: the option "
          "-D${option} is not declared in the top-level CMakeLists.txt\n")
      endif()
    endforeach()
    if(fence)
      if(line MATCHES "^\\|[ \t]*${fence}[ \t]*$")
        set(fence "")
      endif()
      continue()
    elseif(line MATCHES "^\\|[ \t]*(```+|~~~+)")
      set(fence "${CMAKE_MATCH_1}")
      continue()
    endif()
    string(REGEX REPLACE "`[^`]*`" "" prose "${line}")
    string(REGEX MATCHALL "{{R}}\\([^) ]+\\)" targets "${prose}")
    foreach(target IN LISTS targets)
      string(REGEX REPLACE "^{{R}}\\((.*)\\)$" "\\1" target "${target}")
      if(target MATCHES "^[a-z]+:")
        continue()
      endif()
      math(EXPR links "${links} + 1")
      link_error("${document}" "${target}" error)
      if(error)
        string(APPEND failures
          "${document}:${number}: the link (${target}): ${error}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# Every declared setting has its row in the reference's table.
file(READ "${ROOT}/docs/reference.md" reference)
foreach(name IN LISTS declared)
  if(NOT reference MATCHES "\n\\| `${name}` \\|")
    string(APPEND failures "CMakeLists.txt: the setting ${name} has no row "
      "in the settings table of docs/reference.md\n")
  endif()
endforeach()

if(failures)
  message("${failures}")
  message(FATAL_ERROR "References in the documents do not resolve (above).")
endif()
list(LENGTH declared settings)
message(STATUS "${links} relative links resolve; ${settings} settings "
  "declared, each in the reference")
