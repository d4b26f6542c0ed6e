#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# test.sh [--no-install] [SUITE...]
#
# Installs what is missing, then runs every test suite, each in its own
# folder under build/: the plain build (with the packaging tests and the
# Debian packages' lintian check), the ECMProvider system in Ignition Gazebo
# 5's real server (see below), the same tests under the sanitizers,
# built with clang together with the fuzz target, and under valgrind; the
# workspace a colcon user builds, with every test of its packages; the ABI
# check against the release; the API reference; the license lines; and the
# plain suite once more with CMake 3.16, the declared minimum. A ctest
# suite fails when any of its tests did not run, so that no missing tool
# goes unnoticed. Every suite runs even when an earlier one failed. The
# run ends with one line per failed suite naming its failed tests (or, for
# a suite without tests, its first error), and the last line is the
# verdict, "suites: N passed, M failed"; the exit status is non-zero when
# any failed. A suite that ends with status 77 is skipped, its last line
# saying why. Builds and ctest run as many jobs as the cores and the
# available memory allow (jobs.sh), or CMAKE_BUILD_PARALLEL_LEVEL.
#
# Named SUITEs alone run, in the order of the full run whatever the order
# they are named in, and the verdict counts only them; an unknown name is
# an error that lists the known ones. The suites that use the plain build,
# real-server and memcheck, configure and build it themselves when plain
# is not named, without running its other tests. The gazebo5-core suite
# (below) runs, and counts, when it is named or when GAZEBO5_SOURCE is set
# and a suite that uses its core runs: plain, real-server, memcheck or
# cmake-3.16. With --no-install, or ECMSINGLETON_NO_INSTALL=1 in the
# environment, the script installs no package itself and exports
# ECMSINGLETON_NO_INSTALL=1 to the scripts that the suites run; a missing
# tool then fails its suite as usual.
#
# The CMake 3.16 suite unpacks the relocatable build of CMake 3.16.3 that
# CMAKE_3_16_TARBALL names, by default the one in ../shared/cmake-3.16.3/
# beside the repository; without it, that suite is reported as skipped.
#
# The real-server suite runs where find_package finds Ignition Gazebo 5,
# or on the server core that gazebo5/build.sh builds from the source
# that GAZEBO5_SOURCE names (a tarball or a tree; GAZEBO5_SHA256, when set,
# is the tarball's sha256). A source that is named but missing, wrong or
# broken fails the run; with neither, the suite says why it is skipped.
set -euo pipefail

known_suites=(gazebo5-core plain real-server asan-ubsan tsan clang memcheck
  colcon abi doc license cmake-3.16)
usage() {
  echo "usage: $0 [--no-install] [SUITE...], SUITE one of: ${known_suites[*]}"
}
no_install=${ECMSINGLETON_NO_INSTALL:-0}
suites=()
for argument in "$@"; do
  case ${argument} in
    --no-install) no_install=1 ;;
    -h | --help)
      usage
      exit 0
      ;;
    -*)
      echo "$0: unknown option ${argument}" >&2
      usage >&2
      exit 2
      ;;
    *)
      if [[ " ${known_suites[*]} " != *" ${argument} "* ]]; then
        echo "$0: unknown suite '${argument}'; the suites are:" \
          "${known_suites[*]}" >&2
        exit 2
      fi
      suites+=("${argument}")
      ;;
  esac
done
# selected NAME...: whether one of the suites NAME runs (all do when none
# was named).
selected() {
  local name
  [ ${#suites[@]} -eq 0 ] && return 0
  for name; do
    [[ " ${suites[*]} " == *" ${name} "* ]] && return 0
  done
  return 1
}

# Sources named relative to where the script was called from.
for variable in GAZEBO5_SOURCE CMAKE_3_16_TARBALL; do
  if [ -n "${!variable:-}" ] && [ "${!variable#/}" = "${!variable}" ]; then
    export "${variable}=${PWD}/${!variable}"
  fi
done
cd "$(dirname "$0")/.."

if [ "${no_install}" = 1 ]; then
  export ECMSINGLETON_NO_INSTALL=1
else
  bash scripts/install-deps.sh
fi

source scripts/jobs.sh
# shellcheck disable=SC2119 # this machine's memory and cgroups
jobs=$(build_jobs)
passed=()
failed=()
skipped=()
# CMake 3.16.3, for the suite that checks the declared minimum.
cmake_tarball=${CMAKE_3_16_TARBALL:-../shared/cmake-3.16.3/cmake-3.16.3-debian12-x86_64.tar.gz}
logs=build/suite-logs
mkdir -p "${logs}"
# What the ctest suites and the colcon workspace build besides the library.
all_parts=(-DECMSINGLETON_BUILD_TESTS=ON -DECMSINGLETON_BUILD_DEMO=ON
  -DECMSINGLETON_BUILD_BENCHMARKS=ON)

# run_suite NAME COMMAND...: runs one suite in a subshell that stops at its
# first failing command, keeps its output in build/suite-logs/NAME.log, and
# records whether it passed.
run_suite() {
  local name=$1 start=$SECONDS status
  shift
  echo "=== ${name}"
  set +e
  (
    set -e
    "$@"
  ) 2>&1 | tee "${logs}/${name}.log"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 0 ]; then
    passed+=("$name")
    echo "=== ${name}: passed in $((SECONDS - start)) s"
  elif [ "$status" -eq 77 ]; then
    skipped+=("$(tail -n 1 "${logs}/${name}.log")")
    echo "=== ${name}: skipped"
  else
    failed+=("$name")
    echo "=== ${name}: FAILED (exit status ${status}) in $((SECONDS - start)) s"
  fi
}

# failures NAME: one line naming what failed in suite NAME, read from its
# log: the tests of ctest's lists of failed tests and of tests that did not
# run, with their status; for a suite without such a list, its first error
# line, else its last line.
failures() {
  awk -v suite="$1" -f scripts/failures.awk "${logs}/$1.log"
}

# run_ctest BUILD CTEST_ARGS...: runs the tests of BUILD; fails when one
# fails, when there is none, when one has no label (no ctest -L subset
# would run it), or when one did not run (skipped for a missing tool, or
# disabled). CMake 3.16's ctest accepts --no-tests=error but ignores it,
# so the count of listed tests is checked first.
run_ctest() {
  local build=$1 log unlabelled
  shift
  log=$build/ctest-output.log
  if (cd "${build}" && ctest -N) | grep -q '^Total Tests: 0$'; then
    echo "FAIL: ctest finds no tests in ${build}" >&2
    return 1
  fi
  unlabelled=$(cd "${build}" && ctest -N --label-exclude .)
  if ! grep -q '^Total Tests: 0$' <<<"${unlabelled}"; then
    echo "FAIL: tests without a label in ${build}:" >&2
    echo "${unlabelled}" >&2
    return 1
  fi
  (cd "${build}" && ctest --output-on-failure --no-tests=error \
    -j "${jobs}" "$@") | tee "${log}"
  if grep -q '^The following tests did not run:' "${log}"; then
    echo "FAIL: tests did not run in ${build} (listed above)" >&2
    return 1
  fi
}

# build_suite NAME CMAKE_ARGS...: configures build/NAME with the tests, the
# demo and the benchmark, which a configure leaves out unless asked for,
# and the project's warnings as errors, and builds it.
build_suite() {
  local name=$1
  shift
  cmake -S . -B "build/${name}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${all_parts[@]}" -DECMSINGLETON_WERROR=ON "$@"
  cmake --build "build/${name}" -j "${jobs}"
}

# ctest_suite NAME CMAKE_ARGS...: builds as build_suite does and runs the
# build's tests.
ctest_suite() {
  build_suite "$@"
  run_ctest "build/$1" --label-exclude '^real-server$'
}

# plain_build: the plain suite's build, for the suites that use it when
# the plain suite does not run.
plain_build() {
  if ! selected plain; then
    build_suite plain "${gazebo5_args[@]}"
  fi
}

# The plain suite built and run with CMake 3.16.3, unpacked into
# build/cmake-3.16.3 and first on PATH, so that the projects that the
# tests configure (the examples, the packaging tests' projects) use it too.
cmake_3_16_suite() {
  rm -rf build/cmake-3.16.3
  tar -xzf "${cmake_tarball}" -C build
  PATH=${PWD}/build/cmake-3.16.3/bin:${PATH}
  cmake --version | grep -q '^cmake version 3[.]16[.]'
  ctest --version | grep -q '^ctest version 3[.]16[.]'
  ctest_suite cmake-3.16 "${gazebo5_args[@]}"
}

# The fault-injection test replaces operator new; valgrind must leave that
# replacement in place instead of putting its own. The demo and the
# stop-event test run through a wrapper (cmake -P, timeout), which valgrind
# would check instead of them, and the plain build's demo runs the real
# server: both are left out, as are the shell scripts of the packaging and
# recipe tests.
memcheck_suite() {
  plain_build
  run_ctest build/plain -T memcheck \
    --exclude-regex '^(packaging[.]|recipe[.]|demo$|Lifetime[.]Provider$)' \
    --label-exclude '^real-server$' \
    --overwrite MemoryCheckCommand=/usr/bin/valgrind \
    --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite --soname-synonyms=somalloc=nouserintercepts"
}

# The workspace that a colcon user sets up: the library's source and a copy
# of the consumer example under src/, built with the library's tests, demo
# and benchmark (colcon passes the options to the example too, which does
# not know them). colcon test runs every test of both packages, the library's own workspace test skipping itself there, and
# colcon test-result must count no failure and no error.
# No ELF file of the workspace may have a search path element that the
# loader reads against the working folder.
colcon_suite() {
  local ws=build/colcon
  rm -rf "${ws}"
  mkdir -p "${ws}/src"
  ln -s "${PWD}" "${ws}/src/ECMSingleton"
  cp -R examples/consumer "${ws}/src/consumer"
  (
    cd "${ws}"
    MAKEFLAGS=-j${jobs} colcon build --paths src/* --cmake-args \
      "${all_parts[@]}"
    colcon test --paths src/* --ctest-args "-j${jobs}"
    colcon test-result --all | tee test-result.log
  )
  if ! grep -q '^Summary: [1-9][0-9]* tests\?, 0 errors, 0 failures,' \
    "${ws}/test-result.log"; then
    # The failed tests that ctest recorded in each package's build folder,
    # as ctest lists them, so that the run's summary names them.
    echo "The following tests FAILED:"
    sed 's/^\([0-9]*\):\(.*\)$/\t\1 - \2 (Failed)/' \
      "${ws}"/build/*/Testing/Temporary/LastTestsFailed.log 2>/dev/null || true
    return 1
  fi
  bash test/packaging/runpath.sh "${ws}"
}

# The API reference, whose Doxygen warnings are errors.
doc_suite() {
  cmake -S . -B build/doc -DECMSINGLETON_WERROR=ON -DECMSINGLETON_BUILD_DOCS=ON
  cmake --build build/doc --target doc
}

# The server core built from GAZEBO5_SOURCE, for the plain build, and its
# Debian package, which the plain build's packaging tests check; without
# a source, the plain build finds an installed simulator, if any.
gazebo5_core_suite() {
  bash gazebo5/build.sh "${GAZEBO5_SOURCE}"
  bash gazebo5/build.sh --deb "${GAZEBO5_SOURCE}"
}
gazebo5_args=()
gazebo5_core=""
if [ -n "${GAZEBO5_SOURCE:-}" ] \
    && selected gazebo5-core plain real-server memcheck cmake-3.16; then
  run_suite gazebo5-core gazebo5_core_suite
  if [[ " ${passed[*]} " == *" gazebo5-core "* ]]; then
    gazebo5_core=${PWD}/build/gazebo5/install
    gazebo5_args=(-DCMAKE_PREFIX_PATH="${gazebo5_core}")
    # The source tree whose example the real-server suite builds; a
    # tarball's is the one build.sh unpacks, the tests' default.
    if [ -d "${GAZEBO5_SOURCE}" ]; then
      gazebo5_args+=(-DECMSINGLETON_GAZEBO5_SOURCE_DIR="${GAZEBO5_SOURCE}")
    fi
  fi
elif [ ${#suites[@]} -gt 0 ] && selected gazebo5-core; then
  skipped+=("SKIPPED: gazebo5-core suite: GAZEBO5_SOURCE names no source")
  echo "${skipped[-1]}"
fi

# The tests in the real server, from the plain build: they must be there
# when a source was given, and are skipped, saying why, when the plain
# build found no simulator.
real_server_suite() {
  plain_build
  if [ -z "${GAZEBO5_SOURCE:-}" ] && ! (cd build/plain && ctest -N -L '^real-server$') \
      | grep -q '^Total Tests: [1-9]'; then
    echo "SKIPPED: real-server suite: Ignition Gazebo 5 not found, and GAZEBO5_SOURCE names no source"
    return 77
  fi
  run_ctest build/plain --label-regex '^real-server$'
}
run_real_server_suite() {
  if [ -n "${GAZEBO5_SOURCE:-}" ] && [ -z "${gazebo5_core}" ]; then
    skipped+=("SKIPPED: real-server suite: the server core did not build from ${GAZEBO5_SOURCE}")
    echo "${skipped[-1]}"
  else
    run_suite real-server real_server_suite
  fi
}

# The sanitizer, clang and valgrind suites keep the stand-in: the real
# server is not built with their instrumentation.
standin_only=(-DCMAKE_DISABLE_FIND_PACKAGE_ignition-gazebo5=ON)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

if selected plain; then
  run_suite plain ctest_suite plain "${gazebo5_args[@]}"
fi
if selected real-server; then
  run_real_server_suite
fi
# The packaging tests build plain programs against the library, which an
# instrumented library cannot serve; they run in the plain suite only.
if selected asan-ubsan; then
  run_suite asan-ubsan ctest_suite asan-ubsan \
    -DECMSINGLETON_SANITIZE=address,undefined -DECMSINGLETON_PACKAGING_TESTS=OFF \
    "${standin_only[@]}"
fi
if selected tsan; then
  run_suite tsan ctest_suite tsan -DECMSINGLETON_SANITIZE=thread \
    -DECMSINGLETON_PACKAGING_TESTS=OFF "${standin_only[@]}"
fi
# The second compiler. Its build adds the libFuzzer target, which its tests
# run for a bounded number of inputs.
if selected clang; then
  run_suite clang ctest_suite clang -DCMAKE_CXX_COMPILER=clang++ \
    -DECMSINGLETON_BUILD_FUZZ=ON -DECMSINGLETON_PACKAGING_TESTS=OFF \
    "${standin_only[@]}"
fi
if selected memcheck; then
  run_suite memcheck memcheck_suite
fi
if selected colcon; then
  run_suite colcon colcon_suite
fi
if selected abi; then
  run_suite abi bash scripts/abi-check.sh
fi
if selected doc; then
  run_suite doc doc_suite
fi
if selected license; then
  run_suite license bash scripts/spdx.sh --check
fi
if selected cmake-3.16; then
  if [ -f "${cmake_tarball}" ]; then
    run_suite cmake-3.16 cmake_3_16_suite
  else
    skipped+=("SKIPPED: cmake-3.16 suite: no CMake 3.16 at ${cmake_tarball} (set CMAKE_3_16_TARBALL)")
  fi
fi

echo
for line in "${skipped[@]}"; do
  echo "${line}"
done
for name in "${failed[@]}"; do
  failures "${name}"
done
echo "suites: ${#passed[@]} passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
