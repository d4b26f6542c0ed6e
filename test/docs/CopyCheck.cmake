# SPDX-License-Identifier: Apache-2.0
# The start of a must-fail check of a documents' checker: included by a
# script run with -DROOT=<source tree> -DWORK=<scratch folder> after it
# sets `checker` to the checker's path. It copies the tree into WORK and
# stops unless the checker passes on the unchanged copy; check() then runs
# the checker on the copy as the script changes it.
include(${CMAKE_CURRENT_LIST_DIR}/Markdown.cmake)

# check(result output): the checker's exit status and output on the copy.
function(check result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${checker}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

copy_tree("${WORK}")
check(status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the unchanged copy fails the check:\n${output}")
endif()
