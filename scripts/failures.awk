# SPDX-License-Identifier: Apache-2.0
# Reads the log of a failed suite of scripts/test.sh and prints one line
# naming what failed, given the suite's name as the variable suite:
#   FAILED <suite>: <test> (<status>), <test> (<status>), ...
# with the tests of ctest's lists "The following tests FAILED:" and "The
# following tests did not run:". A suite that failed without such a list
# (a build, the ABI check, Doxygen) is named with its first error line (a
# compiler's or CMake's error, a make error, a FAIL line), else with its
# last line.
#   awk -v suite=NAME -f scripts/failures.awk LOG

function add(item) {
  if (!(item in seen)) {
    seen[item] = 1
    tests = tests (tests == "" ? "" : ", ") item
  }
}

/^The following tests (FAILED|did not run):$/ { listing = 1; next }

# A list entry: a tab, the test's number, " - ", its name and its status.
listing && /^[\t ]+[0-9]+ - / {
  sub(/^[\t ]+[0-9]+ - /, "")
  add($0)
  next
}

{ listing = 0 }

first == "" && (/error:/ || /^CMake Error/ || /: \*\*\* / || /^FAIL/) {
  first = $0
}

NF { last = $0 }

END {
  if (tests == "") tests = first != "" ? first : last
  print "FAILED " suite ": " tests
}
