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

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

suite plain
# The packaging tests build plain programs against the library, which an
# instrumented library cannot serve; they run in the plain suite only.
suite asan-ubsan -DECMSINGLETON_SANITIZE=address,undefined \
  -DECMSINGLETON_PACKAGING_TESTS=OFF
suite tsan -DECMSINGLETON_SANITIZE=thread -DECMSINGLETON_PACKAGING_TESTS=OFF

# The second compiler; its warnings are errors too. Its build adds the
# libFuzzer target, which its tests run for a bounded number of inputs.
suite clang -DCMAKE_CXX_COMPILER=clang++ -DECMSINGLETON_BUILD_FUZZ=ON \
  -DECMSINGLETON_PACKAGING_TESTS=OFF

# The fault-injection test replaces operator new; valgrind must leave that
# replacement in place instead of putting its own.
echo "=== memcheck"
ctest --test-dir build/plain --output-on-failure -j "${jobs}" -T memcheck \
  --exclude-regex '^packaging[.]' \
  --overwrite MemoryCheckCommand=/usr/bin/valgrind \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite --soname-synonyms=somalloc=nouserintercepts"
