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

# check_search_paths [--prune FOLDER]... TREE...: fail when an ELF file under
# a TREE holds, in its RUNPATH or RPATH, an element that the loader reads
# against the working folder: an empty one (glibc takes it for the working
# folder) or a relative one not starting with $ORIGIN. A process started
# from a folder holding a planted library would load it from there. Every
# such file is named with its elements before the check fails. Symbolic
# links are not followed; the FOLDERs are left out.
check_search_paths() {
  local prune=() tree file magic dynamic found line bad=()
  while [ "${1:-}" = --prune ]; do
    prune+=(-path "$2" -prune -o)
    shift 2
  done
  [ $# -gt 0 ] || fail "check_search_paths: no tree to check"
  for tree; do
    [ -d "$tree" ] || fail "no folder $tree to check the search paths of"
    while IFS= read -r -d '' file; do
      magic=""
      IFS= LC_ALL=C read -r -N 4 magic <"$file" || true
      [ "$magic" = $'\x7fELF' ] || continue
      dynamic=$(LC_ALL=C readelf -d "$file") || fail "readelf cannot read $file"
      found=$(awk '
        /\((RUNPATH|RPATH)\)/ {
          kind = $0 ~ /\(RUNPATH\)/ ? "RUNPATH" : "RPATH"
          value = $0
          sub(/^[^[]*\[/, "", value)
          sub(/\][[:space:]]*$/, "", value)
          n = split(value, element, ":")
          if (n == 0) { n = 1; element[1] = "" }
          for (i = 1; i <= n; i++) {
            e = element[i]
            if (e == "") {
              count[kind " element \047\047 (empty: the working folder)"]++
            } else if (e !~ /^\// && e !~ /^\$(ORIGIN|\{ORIGIN\})(\/|$)/) {
              count[kind " element \047" e "\047 (relative to the working folder)"]++
            }
          }
        }
        END {
          for (k in count) print k (count[k] > 1 ? ", " count[k] " times" : "")
        }
      ' <<<"$dynamic")
      while IFS= read -r line; do
        [ -z "$line" ] || bad+=("$file: $line")
      done <<<"$found"
    done < <(find "$tree" "${prune[@]}" -type f -print0)
  done
  if [ ${#bad[@]} -gt 0 ]; then
    fail "search paths that the loader reads against the working folder:" \
      "$(printf '\n  %s' "${bad[@]}")"
  fi
  echo "No RUNPATH or RPATH element relative to the working folder in: $*"
}
