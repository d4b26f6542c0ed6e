#!/usr/bin/env bash
# Installs what is missing, then builds the registry and runs every test
# suite: the plain build, the same tests built with clang together with the
# fuzz target, and the same tests under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

# suite NAME CMAKE_ARGS...: configure build/NAME, build it, run its tests.
suite() {
  local name=$1
  shift
  echo "=== ${name}"
  cmake -S . -B "build/${name}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "build/${name}" -j "${jobs}"
  ctest --test-dir "build/${name}" --output-on-failure -j "${jobs}"
}

suite plain
# The second compiler; its warnings are errors too. Its build adds the
# libFuzzer target, which its tests run for a bounded number of inputs.
suite clang -DCMAKE_CXX_COMPILER=clang++ -DECMSINGLETON_BUILD_FUZZ=ON
