#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# prefix.sh RECIPE SCRATCH: the prefix that build.sh installs into
# (RECIPE is the recipe's folder, gazebo5/): gazebo5_prefix resolves each
# spelling of a path to one, and refuses, saying why, the prefixes it must
# not install into or remove from, those whose names CMake's install
# script would expand or split among them; build.sh refuses them, and a
# prefix that is not its own, before anything else, so before it builds. Nothing is built: the sources named do not
# exist.
set -euo pipefail
recipe=$1
scratch=$(realpath -m "$2")
# shellcheck disable=SC1091 # the script under test
source "${recipe}/prefix.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "${scratch}"
mkdir -p "${scratch}/real" "${scratch}/wiped" "${scratch}/theirs" \
  "${scratch}/earlier/share"
: >"${scratch}/file"
ln -s real "${scratch}/link"
# Prefixes that are not the recipe's: someone else's file; an install
# that an earlier recipe made beside other files.
echo "someone else's" >"${scratch}/theirs/file"
: >"${scratch}/earlier/share/ignition-gazebo5-install-manifest.txt"

# Each case: PATH, and the prefix it resolves to or "refused: REASON",
# REASON a part of the message. S is the scratch folder, NL a line break;
# the folder S/wiped is one the script empties.
while IFS='|' read -r path expected; do
  path=${path//S/${scratch}}
  path=${path//NL/$'\n'}
  expected=${expected//S/${scratch}}
  if got=$(gazebo5_prefix "${path}" "${scratch}/wiped" 2>&1); then
    got="resolved: ${got}"
  else
    got="refused: ${got}"
  fi
  case ${expected} in
    refused:*) [[ ${got} == refused:*"${expected#refused: }"* ]] ;;
    *) [ "${got}" = "resolved: ${expected}" ] ;;
  esac || fail "'${path}': ${got}, expected ${expected}"
done <<'EOF_CASES'
S/new|S/new
S/new/|S/new
S/real/./a//b/../c|S/real/a/c
S/link/a|S/real/a
S/wiped-sibling|S/wiped-sibling
|refused: no prefix given
relative/path|refused: it is relative
/|refused: it is the root folder
//|refused: it is the root folder
/./|refused: it is the root folder
/usr/..|refused: it is the root folder
S/file|refused: is not a folder
S/wiped|refused: which the script empties
S/wiped/install|refused: which the script empties
S/link/../wiped/x|refused: which the script empties
S/aNLb|refused: line break
S/pfx/esc/a/b/..${E}/..${E}/out|refused: install script expands
S/a;b|refused: install script expands
S/a\b|refused: install script expands
S/a"b|refused: install script expands
S/it's -x|S/it's -x
EOF_CASES

# build.sh refuses an unsafe prefix before it looks at the source, as
# typed (empty) or once resolved against the folder it was called from.
while IFS='|' read -r folder prefix expected; do
  set +e
  output=$(cd "${folder//S/${scratch}}" && ECMSINGLETON_NO_INSTALL=1 \
    bash "${recipe}/build.sh" "${scratch}/no source.tar.gz" \
    "${prefix//S/${scratch}}" 2>&1)
  status=$?
  set -e
  if [ "${status}" = 0 ] || [[ ${output} != *"${expected}"* ]]; then
    fail "build.sh with prefix '${prefix}' in ${folder}: status" \
      "${status}: ${output}"
  fi
done <<'EOF_CASES'
S|//|it is the root folder
/|.|it is the root folder
S/real|../../../../../../../../../../..|it is the root folder
S||no prefix given
S|S/file|is not a folder
S|S/pfx/esc/a/b/..${E}/..${E}/out|install script expands
S|S/a"b|install script expands
S|S/theirs|not empty and not the recipe's own
S|S/earlier|an install that an earlier recipe made
EOF_CASES

if [ "${failures}" -ne 0 ]; then
  echo "${failures} check(s) failed" >&2
  exit 1
fi
echo "every case passed"
