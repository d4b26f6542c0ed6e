# SPDX-License-Identifier: Apache-2.0
# Runs the fuzz target for a bounded number of runs, from the committed
# seed corpus. New inputs go to a scratch corpus that is emptied first, so
# that every run starts from the same inputs; with a fixed seed it repeats.
# Inputs of up to 128 bytes, 64 operations, from the first run on.
#
# cmake -DFUZZER=<exe> -DSEEDS=<dir> -DWORK=<dir> -DRUNS=<n> -P RunFuzzer.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus")
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -max_len=128 -len_control=0
    "-artifact_prefix=${WORK}/"
    "${WORK}/corpus" "${SEEDS}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR
    "The fuzz target failed (${result}); its failing input is in ${WORK}.")
endif()
