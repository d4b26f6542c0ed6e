# SPDX-License-Identifier: Apache-2.0
# What the documents' checks share (CheckSnippets.cmake,
# CheckReferences.cmake, and the scripts that show they catch faults): the
# list of documents, the reading of their lines, and a scratch copy of the
# tree.

# CMake lists split on ';', and '[', ']' and '\' change how they split: a
# file's lines become a list with these characters replaced, each line
# behind a '|' so that no element is empty (CMake drops some empty ones).
function(read_lines file out)
  file(READ "${file}" text)
  string(REPLACE "\\" "{{B}}" text "${text}")
  string(REPLACE ";" "{{S}}" text "${text}")
  string(REPLACE "[" "{{L}}" text "${text}")
  string(REPLACE "]" "{{R}}" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";|" text "${text}")
  set(${out} "|${text}" PARENT_SCOPE)
endfunction()

# decode(line out): a line as it is in its file.
function(decode line out)
  string(REGEX REPLACE "^\\|" "" line "${line}")
  string(REPLACE "{{L}}" "[" line "${line}")
  string(REPLACE "{{R}}" "]" line "${line}")
  string(REPLACE "{{S}}" ";" line "${line}")
  string(REPLACE "{{B}}" "\\" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()


# markdown_documents(out): the documents of the tree ROOT, relative to it,
# sorted: the top-level pages, those of docs/, and each folder's README.
function(markdown_documents out)
  file(GLOB documents RELATIVE "${ROOT}"
    "${ROOT}/*.md" "${ROOT}/docs/*.md" "${ROOT}/examples/*/README.md"
    "${ROOT}/gazebo5/README.md")
  list(SORT documents)
  set(${out} "${documents}" PARENT_SCOPE)
endfunction()

# copy_tree(work): a copy of the tree ROOT in WORK, without its build
# folders and git's files, for a check to run on a changed copy.
function(copy_tree work)
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB entries RELATIVE "${ROOT}" "${ROOT}/*")
  list(FILTER entries EXCLUDE REGEX "^(build.*|[.]git)$")
  foreach(entry IN LISTS entries)
    file(COPY "${ROOT}/${entry}" DESTINATION "${work}")
  endforeach()
endfunction()
