#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# build.sh RECIPE SCRATCH: runs the recipe's build.sh (RECIPE is the
# recipe's folder, gazebo5/) from scratch clones under SCRATCH, each with
# the recipe's scripts, the repository's scripts/ and, in place of the
# simulator's project, the stand-in of fake/, which installs three files
# in seconds from a fake source tarball. The cases: a reuse after the
# file listed last is removed, and after CXXFLAGS changed, builds again;
# a new install empties the recipe's prefix; a linked folder in it is
# refused; two runs at once, in one
# clone or into one prefix, wait for each other, saying so; --remove
# deletes the recipe's prefix whole and refuses another folder.
set -euo pipefail
recipe=$(realpath "$1")
scratch=$(realpath -m "$2")
repository=$(dirname "${recipe}")
# The fake tarball is not the simulator's: a checksum that the caller's
# environment names (as CI's does) is not its own.
unset GAZEBO5_SHA256

failures=0
fail() {
  echo "FAIL: ${case_name}: $*" >&2
  failures=$((failures + 1))
}

rm -rf "${scratch}"
mkdir -p "${scratch}/tree/fake-5.4.0/src"
echo "a source file" >"${scratch}/tree/fake-5.4.0/src/ServerPrivate.cc"
tarball=${scratch}/fake-5.4.0.tar.gz
tar -czf "${tarball}" -C "${scratch}/tree" fake-5.4.0

# clone NAME: a scratch clone at S/NAME.
clone() {
  mkdir -p "${scratch}/$1/gazebo5" "${scratch}/$1/scripts"
  cp "${recipe}/build.sh" "${recipe}/prefix.sh" "${scratch}/$1/gazebo5/"
  cp "${recipe}/test/fake/CMakeLists.txt" "${scratch}/$1/gazebo5/"
  cp "${repository}/scripts/jobs.sh" "${repository}/scripts/install-deps.sh" \
    "${scratch}/$1/scripts/"
}
clone one
clone two

# run CLONE PREFIX [ENV...]: build.sh of CLONE into PREFIX; its output in
# ${output}, its status in ${status}.
run() {
  local clone=$1 prefix=$2
  shift 2
  set +e
  output=$(env ECMSINGLETON_NO_INSTALL=1 "$@" \
    bash "${scratch}/${clone}/gazebo5/build.sh" "${tarball}" "${prefix}" 2>&1)
  status=$?
  set -e
}
built() {
  if [ "${status}" != 0 ] || [[ ${output} != *"building with"* ]]; then
    fail "status ${status}, not a build: ${output}"
  fi
}
reused() {
  if [ "${status}" != 0 ] \
      || [[ ${output} != *"reusing the server core"* ]]; then
    fail "status ${status}, not a reuse: ${output}"
  fi
}

prefix=${scratch}/prefix
case_name="first install"
run one "${prefix}"
built
run one "${prefix}"
reused

# cmake --install writes its manifest without a final line break: the
# file listed last must be checked too.
case_name="reuse with the last installed file removed"
last=$(tail -n 1 "${scratch}/one/build/gazebo5/build/install_manifest.txt")
rm -f -- "${last}"
run one "${prefix}"
built
[ -f "${last}" ] || fail "${last} is still missing"

case_name="reuse with other CXXFLAGS"
run one "${prefix}" CXXFLAGS="-O0 -fsanitize=address"
built
run one "${prefix}" CXXFLAGS="-O0 -fsanitize=address"
reused

case_name="a new install empties the prefix"
echo "left behind" >"${prefix}/stray"
rm -f -- "$(head -n 1 "${scratch}/one/build/gazebo5/build/install_manifest.txt")"
run one "${prefix}" CXXFLAGS="-O0 -fsanitize=address"
built
[ ! -e "${prefix}/stray" ] || fail "a file in the prefix survived the install"

# A folder of the prefix replaced by a link to one outside that holds
# someone else's file where the install writes one: refused before the
# build, and that file is kept.
case_name="a linked folder in the prefix"
mkdir -p "${scratch}/outside/ignition-gazebo5/worlds"
echo "someone else's" >"${scratch}/outside/ignition-gazebo5/worlds/shapes.sdf"
rm -rf "${prefix}/share/ignition"
ln -s ../../outside "${prefix}/share/ignition"
# A file missing too, so that a recipe that took the prefix would install.
rm -f "${prefix}/lib/libignition-gazebo5.so.5.4.0"
run one "${prefix}"
if [ "${status}" = 0 ] || [[ ${output} != *"share/ignition in it is a link"* ]] \
    || [[ ${output} == *"building with"* ]]; then
  fail "not refused before the build: status ${status}: ${output}"
fi
[ "$(cat "${scratch}/outside/ignition-gazebo5/worlds/shapes.sdf")" \
  = "someone else's" ] || fail "the file behind the link was overwritten"
rm -f "${prefix}/share/ignition"

# hold CLONE PREFIX: starts build.sh of CLONE into PREFIX in the
# background, held in its build by the gate until release.
hold() {
  rm -f "${scratch}/gate"
  mkfifo "${scratch}/gate"
  exec {held_out}< <(env ECMSINGLETON_NO_INSTALL=1 GATE="${scratch}/gate" \
    bash "${scratch}/$1/gazebo5/build.sh" "${tarball}" "$2" 2>&1; echo "exit $?")
  expect "${held_out}" "held at the gate"
}
# release: lets the held run, which said it is held, go on.
release() {
  echo go >"${scratch}/gate"
  expect "${held_out}" "exit 0"
}
# expect FD TEXT: reads lines from FD until one holds TEXT; fails when FD
# ends first. The lines read are in ${seen}.
expect() {
  local line
  seen=""
  while IFS= read -r line <&"$1"; do
    seen+="${line}"$'\n'
    [[ ${line} == *"$2"* ]] && return 0
  done
  fail "no line '$2' in: ${seen}"
  return 1
}

# Each case: the clones and prefixes of the held run and of the second,
# and what the second must say it waits for.
while read -r name first_clone first_prefix second_clone second_prefix what; do
  case_name="two runs at once, ${name}"
  hold "${first_clone}" "${scratch}/${first_prefix}" || continue
  exec {second}< <(env ECMSINGLETON_NO_INSTALL=1 \
    bash "${scratch}/${second_clone}/gazebo5/build.sh" "${tarball}" \
    "${scratch}/${second_prefix}" 2>&1; echo "exit $?")
  # The second run either waits, or, a fault, builds or ends.
  if expect "${second}" "gazebo5/build.sh: waiting for another run"; then
    [[ ${seen} == *"that uses ${what}"* ]] \
      || fail "the second run waits, but not for ${what}: ${seen}"
    [[ ${seen} != *"building with"* ]] \
      || fail "the second run built before it waited: ${seen}"
    release || true
    expect "${second}" "exit 0" || true
  else
    release || true
  fi
  exec {second}<&- {held_out}<&-
done <<'EOF_CASES'
one-clone one p1 one p2 the build folder
one-prefix one shared two shared the prefix
EOF_CASES

case_name="--remove"
mkdir -p "${scratch}/theirs"
echo "someone else's" >"${scratch}/theirs/file"
set +e
output=$(bash "${scratch}/one/gazebo5/build.sh" --remove "${scratch}/theirs" 2>&1)
status=$?
set -e
if [ "${status}" = 0 ] || [ ! -f "${scratch}/theirs/file" ]; then
  fail "removed a folder that is not the recipe's: ${output}"
fi
bash "${scratch}/one/gazebo5/build.sh" --remove "${prefix}" \
  || fail "the removal failed"
[ ! -e "${prefix}" ] || fail "${prefix} is still there"

if [ "${failures}" -ne 0 ]; then
  echo "${failures} check(s) failed" >&2
  exit 1
fi
echo "every case passed"
