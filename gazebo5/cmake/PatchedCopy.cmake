# SPDX-License-Identifier: Apache-2.0
# Build-time patches of the simulator's source: a file is read, changed in
# memory and written to a copy in the build tree, which the build compiles
# instead; the source tree is never changed. A pattern that is not found
# stops the configuration with a message that names it, so that a source
# that drifted from 5.4.0 is never patched halfway.

# gazebo5_replace(TEXT_VAR NAME FROM TO): replaces every FROM in the
# variable TEXT_VAR by TO; NAME is the file's name, for the message.
function(gazebo5_replace text_var name from to)
  string(FIND "${${text_var}}" "${from}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name} has no '${from}' to patch")
  endif()
  string(REPLACE "${from}" "${to}" text "${${text_var}}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# gazebo5_cut(TEXT_VAR NAME BEGIN END): removes from the variable TEXT_VAR
# the region that starts with the first BEGIN and ends with the first END
# after it, both included.
function(gazebo5_cut text_var name begin end)
  set(text "${${text_var}}")
  string(FIND "${text}" "${begin}" first)
  if(first EQUAL -1)
    message(FATAL_ERROR "${name} has no '${begin}' to cut from")
  endif()
  string(SUBSTRING "${text}" ${first} -1 rest)
  string(FIND "${rest}" "${end}" last)
  if(last EQUAL -1)
    message(FATAL_ERROR "${name} has no '${end}' after '${begin}' to cut to")
  endif()
  string(LENGTH "${end}" end_length)
  math(EXPR after "${last} + ${end_length}")
  string(SUBSTRING "${text}" 0 ${first} head)
  string(SUBSTRING "${rest}" ${after} -1 tail)
  set(${text_var} "${head}${tail}" PARENT_SCOPE)
endfunction()

# gazebo5_write_copy(PATH TEXT): writes the patched copy, through
# configure_file, which leaves an unchanged file alone, so that a new
# configuration rebuilds nothing.
function(gazebo5_write_copy path text)
  file(WRITE ${path}.in "${text}")
  configure_file(${path}.in ${path} COPYONLY)
endfunction()
