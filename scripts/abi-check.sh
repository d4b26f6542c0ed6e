#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# abi-check.sh: checks that the library built from this tree keeps the
# binary interface of release 1.0.0, which separately built plugins rely
# on. It builds the library with debug information, dumps its ABI with
# abi-dumper (the public header's symbols and types only) and compares the
# dump with abi/ECMSingleton-1.0.0.dump using abi-compliance-checker. Any
# binary compatibility problem, of any severity, fails it; it then lists
# each problem. The full report is left in build/abi/.
#
# abi-check.sh --baseline: remakes abi/ECMSingleton-1.0.0.dump from the
# release's commit, the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
# An unusable CMAKE_BUILD_PARALLEL_LEVEL stops the check here.
# shellcheck disable=SC2119 # this machine's memory and cgroups
jobs=$(build_jobs)

release=1.0.0
release_commit=b24b19015456b203b46db1783b02817ae2b33bb4
baseline=abi/ECMSingleton-$release.dump
work=build/abi

# dump_abi SOURCE BUILD DUMP VERSION: builds the library of the tree in
# SOURCE in BUILD with debug information and writes its ABI to DUMP. It is
# built without optimisation: optimised code keeps parameters in whichever
# registers its body suits, which the dump records, so any change to a
# function's body would read as a changed calling convention.
dump_abi() {
  local source=$1 build=$2 dump=$3 version=$4
  cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O0" -DBUILD_TESTING=OFF \
    -DECMSINGLETON_BUILD_TESTS=OFF -DECMSINGLETON_BUILD_DEMO=OFF \
    -DECMSINGLETON_BUILD_BENCHMARKS=OFF -DECMSINGLETON_WERROR=OFF \
    --no-warn-unused-cli >/dev/null
  cmake --build "$build" --target ECMSingleton -j "$jobs" >/dev/null
  # abi-dumper warns that it would rather see -Og; its log is shown only
  # when it fails.
  if ! abi-dumper "$build/src/plugins/ECMProvider/libECMSingleton.so" \
      -o "$dump" -lver "$version" \
      -public-headers "$source/src/plugins/ECMProvider" \
      >"$build/abi-dumper.log" 2>&1; then
    cat "$build/abi-dumper.log" >&2
    return 1
  fi
}

# list_problems REPORT_XML: one line per problem of the XML report, with
# its severity, the symbol or type and what changed.
list_problems() {
  awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    function attr(line, name,    m) {
      if (match(line, " " name "=\"[^\"]*\"")) {
        m = substr(line, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
        return unescape(m)
      }
      return ""
    }
    /<removed_symbols>/ { removed = 1 }
    /<\/removed_symbols>/ { removed = 0 }
    removed && /<name>/ {
      gsub(/.*<name>|<\/name>.*/, "")
      print "High: " unescape($0) ": the symbol has been removed."
    }
    /<problems_with_[a-z]* severity="/ { severity = attr($0, "severity") }
    /<affected>/ { affected = 1 }
    /<\/affected>/ { affected = 0 }
    !affected && /<symbol name="/ { subject = attr($0, "name") }
    !affected && /<type name="/ { subject = "type " attr($0, "name") }
    /<change / {
      text = $0
      sub(/^[^>]*>/, "", text)
      sub(/<\/change>.*/, "", text)
      line = $0
      while (match(line, / [a-z_]+="[^"]*"/)) {
        pair = substr(line, RSTART + 1, RLENGTH - 1)
        line = substr(line, RSTART + RLENGTH)
        key = pair; sub(/=.*/, "", key)
        value = pair; sub(/^[^=]*="/, "", value); sub(/"$/, "", value)
        gsub(/&/, "\\&", value)
        gsub("@" key, value, text)
      }
      print severity ": " subject ": " unescape(text)
    }
  ' "$1" | c++filt
}

if [ "${1:-}" = --baseline ]; then
  rm -rf "$work/release"
  mkdir -p "$work/release/source" abi
  git archive "$release_commit" | tar -x -C "$work/release/source"
  dump_abi "$work/release/source" "$work/release/build" "$baseline" "$release"
  echo "Wrote $baseline from $release_commit."
  exit 0
fi

mkdir -p "$work"
dump_abi . "$work/build" "$work/current.dump" current

checker=(abi-compliance-checker -l ECMSingleton -old "$baseline"
  -new "$work/current.dump" -binary -strict)
"${checker[@]}" -bin-report-path "$work/report.html" >/dev/null || true
if "${checker[@]}" -report-format xml -bin-report-path "$work/report.xml" \
    >"$work/checker.log" 2>&1; then
  echo "The library keeps the binary interface of release $release."
  exit 0
fi

if ! grep -q '<verdict>incompatible</verdict>' "$work/report.xml" 2>/dev/null
then
  cat "$work/checker.log" >&2
  echo "FAIL: abi-compliance-checker did not run through." >&2
  exit 2
fi
grep -E '^(Binary compatibility|Total binary)' "$work/checker.log" >&2
echo "FAIL: the library breaks the binary interface of release $release:" >&2
list_problems "$work/report.xml" | sed 's/^/  /' >&2
echo "Full report: $work/report.html" >&2
exit 1
