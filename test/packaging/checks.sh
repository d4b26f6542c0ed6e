# SPDX-License-Identifier: Apache-2.0
# The checks that the packaging scripts share; each script sources this
# file. A failed check names itself on stderr and stops the script.

# fail MESSAGE...: report a failed check and stop.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# same_list WHAT EXPECTED FOUND: fail unless the two newline-separated
# lists are equal, showing how they differ.
same_list() {
  if [ "$2" != "$3" ]; then
    fail "$1 differ from the expected ones (< expected, > found):" \
      $'\n'"$(diff <(echo "$2") <(echo "$3"))"
  fi
}

# same_path A B: whether A and B name the same file or directory.
same_path() {
  [ "$(realpath -m "$1")" = "$(realpath -m "$2")" ]
}

# needs TOOL...: end the test as skipped, with ctest's skip status 77 and
# the missing tools named, unless every TOOL is installed.
needs() {
  local tool missing=()
  for tool; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: not installed: ${missing[*]}"
    exit 77
  fi
}

# own_libraries VAR=VALUE... COMMAND...: runs COMMAND without the caller's
# LD_LIBRARY_PATH (colcon sets one for tests, which would load the
# workspace's installed library instead of the one under check), with the
# given variables set.
own_libraries() {
  env -u LD_LIBRARY_PATH "$@"
}
