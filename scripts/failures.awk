# SPDX-License-Identifier: Apache-2.0
# Reads the log of a failed suite of scripts/test.sh and prints one line
# naming what failed, given the suite's name as the variable suite:
#   FAILED <suite>: <test> (<status>), <test> (<status>), ...
# with the tests of ctest's lists "The following tests FAILED:" and, when
# the suite failed for them ("FAIL: tests did not run in ..."), "The
# following tests did not run:"; colcon, for one, skips a test by design.
# A suite that failed without such a list (a build, the ABI check,
# Doxygen) is named with its first error line (a compiler's or CMake's
# error, a make error, a FAIL line), else with its last line.
#   awk -v suite=NAME -f scripts/failures.awk LOG

# Append an item to a comma-separated list once.
function add(list, item) {
  if ((list, item) in seen) return
  seen[list, item] = 1
  items[list] = items[list] (items[list] == "" ? "" : ", ") item
}

/^The following tests FAILED:$/ { listing = "failed"; next }
/^The following tests did not run:$/ { listing = "not run"; next }
/^FAIL: tests did not run in / { notRunFails = 1 }

# A list entry: a tab, the test's number, " - ", its name and its status.
listing != "" && /^[\t ]+[0-9]+ - / {
  sub(/^[\t ]+[0-9]+ - /, "")
  add(listing, $0)
  next
}

{ listing = "" }

first == "" && (/error:/ || /^CMake Error/ || /: \*\*\* / || /^FAIL/) {
  first = $0
}

NF { last = $0 }

END {
  tests = items["failed"]
  if (notRunFails && items["not run"] != "")
    tests = tests (tests == "" ? "" : ", ") items["not run"]
  if (tests == "") tests = first != "" ? first : last
  print "FAILED " suite ": " tests
}
