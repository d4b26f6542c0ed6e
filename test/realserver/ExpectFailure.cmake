# SPDX-License-Identifier: Apache-2.0
# Runs GoogleTest tests that must fail, and passes only when they failed
# for their reason: they exited non-zero and wrote a line that matches
# REASON. It tells which line it saw.
#   cmake -DTEST_EXECUTABLE=<file> -DFILTER=<gtest filter>
#         -DREASON=<regular expression> -P ExpectFailure.cmake
execute_process(COMMAND "${TEST_EXECUTABLE}" "--gtest_filter=${FILTER}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
string(REGEX MATCH "[^\n]*${REASON}[^\n]*" seen "${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "${FILTER} passed; it must fail with: ${REASON}")
elseif(NOT seen)
  message(FATAL_ERROR "${FILTER} failed (${result}), but not with: ${REASON}")
endif()
message("${FILTER} failed for its reason: ${seen}")
