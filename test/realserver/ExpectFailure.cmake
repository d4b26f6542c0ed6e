# SPDX-License-Identifier: Apache-2.0
# Runs GoogleTest tests that must fail, and passes only when they failed
# for their reason, with the faulty producer in place: no system plugin
# failed to load, the producer stored its world (the registry's answer
# after the producer's Configure, which the witness appends to REPORT),
# and the tests exited non-zero and wrote a line that matches REASON. It
# tells which lines it saw.
#   cmake -DTEST_EXECUTABLE=<file> -DFILTER=<gtest filter>
#         -DREASON=<regular expression> -DREPORT=<file> -P ExpectFailure.cmake
file(REMOVE "${REPORT}")
get_filename_component(report_dir "${REPORT}" DIRECTORY)
file(MAKE_DIRECTORY "${report_dir}")
set(ENV{ECMSINGLETON_TEST_PRODUCER_REPORT} "${REPORT}")
execute_process(COMMAND "${TEST_EXECUTABLE}" "--gtest_filter=${FILTER}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
# The console's colours, left out of the lines quoted below.
string(ASCII 27 escape)
string(REGEX REPLACE "${escape}\\[[0-9;]*m" "" output "${output}")
set(report "")
if(EXISTS "${REPORT}")
  file(READ "${REPORT}" report)
endif()
message("The registry after each Configure of the producer:\n${report}")

string(REGEX MATCH "[^\n]*Failed to load system plugin[^\n]*" unloaded
  "${output}")
string(REGEX MATCH "stored world [^\n]*" stored "${report}")
string(REGEX MATCH "[^\n]*${REASON}[^\n]*" seen "${output}")
# reject(WHY): the run does not count: says why on a line of its own, then
# fails.
macro(reject why)
  message("Rejected: ${why}")
  message(FATAL_ERROR "${FILTER} did not fail for its reason")
endmacro()
if(unloaded)
  reject("a system plugin failed to load, so the run does not show the producer's fault: ${unloaded}")
elseif(NOT stored)
  reject("the producer never stored its world, so the run does not show its fault")
elseif(result EQUAL 0)
  reject("${FILTER} passed; it must fail with: ${REASON}")
elseif(NOT seen)
  reject("${FILTER} failed (${result}), but not with: ${REASON}")
endif()
message("${FILTER} failed for its reason, once the producer had ${stored}: "
  "${seen}")
