#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# subproject.sh SOURCE WORK
#
# Adds SOURCE to a scratch parent project in WORK with add_subdirectory(),
# the way a project that vendors the registry does, and builds it without
# a build type. The parent must get the library and nothing else: no tests
# in its ctest besides its own, no demo, benchmark or test programs, no
# warning flags, no build type imposed; the library still compiles as
# standard C++17. The parent's own test, the plugin example's check, then
# runs. The parent's install holds the library's files beside its own
# header; configured again with -DECMSINGLETON_INSTALL=OFF, its install
# holds its own header alone, and the build tree's package is still there.
# No ELF file of the parent's build may have a search path element read
# against the working folder.
set -euo pipefail
source_dir=$1 work=$2
example=$(cd "$(dirname "$0")/../../examples/consumer" && pwd)

source "$(dirname "$0")/checks.sh"
needs cmake ctest readelf

rm -rf "$work"
mkdir -p "$work/parent"
cp "$example"/WorldFinder.hh "$example"/WorldFinderPlugin.cc \
  "$example"/check_plugin.cc "$work/parent/"
cat >"$work/parent/CMakeLists.txt" <<EOF_PARENT
cmake_minimum_required(VERSION 3.16)
project(Parent LANGUAGES CXX)
include(CTest)
find_package(ignition-plugin1 REQUIRED COMPONENTS loader register)
add_subdirectory("$source_dir" ecmsingleton)
add_library(world_finder MODULE WorldFinderPlugin.cc)
target_link_libraries(world_finder PRIVATE
  ECMSingleton::ECMSingleton ignition-plugin1::register)
target_link_options(world_finder PRIVATE "LINKER:--no-undefined")
add_executable(check_plugin check_plugin.cc)
target_link_libraries(check_plugin PRIVATE
  ECMSingleton::ECMSingleton ignition-plugin1::loader)
add_test(NAME parent.check_plugin
  COMMAND check_plugin \$<TARGET_FILE:world_finder>)
set_tests_properties(parent.check_plugin PROPERTIES
  ENVIRONMENT HOME=\${CMAKE_CURRENT_BINARY_DIR}/test-home)
install(FILES WorldFinder.hh DESTINATION include/parent)
EOF_PARENT

build=$work/build
cmake -S "$work/parent" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$build" -j 1

tests=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ "$tests" = parent.check_plugin ] \
  || fail "the parent's ctest lists:"$'\n'"$tests"

# What was compiled: the library's one source, the ECMProvider system's
# where the parent's configure found the simulator (through the
# environment's CMAKE_PREFIX_PATH, say), and the parent's plugin and
# program.
commands=$build/compile_commands.json
sources=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" \
  | xargs -n 1 basename | LC_ALL=C sort)
expected=$'ECMSingleton.cc\nWorldFinderPlugin.cc\ncheck_plugin.cc'
if grep -q '^ignition-gazebo5_DIR:PATH=/' "$build/CMakeCache.txt"; then
  expected=$'ECMProvider.cc\n'$expected
fi
[ "$sources" = "$expected" ] \
  || fail "the parent's build compiles:"$'\n'"$sources"
library_command=$(grep '"command": .*ECMSingleton[.]cc' "$commands")
[[ $library_command == *" -std=c++17 "* ]] \
  || fail "the library is not compiled with -std=c++17: $library_command"
# Warning flags that the environment gives every target (CXXFLAGS, as
# Debian's build flags carry -Wformat) reach the parent's own plugin too;
# only those that the library's command has beyond the plugin's are the
# project's.
warnings() {
  tr ' ' '\n' <<<"$1" | grep '^-W' | LC_ALL=C sort -u || true
}
plugin_command=$(grep '"command": .*WorldFinderPlugin[.]cc' "$commands")
imposed=$(LC_ALL=C comm -23 <(warnings "$library_command") \
  <(warnings "$plugin_command"))
[ -z "$imposed" ] \
  || fail "the library brings warning flags: $imposed"$'\n'"$library_command"

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
[ -z "$build_type" ] || fail "the parent's build type became '$build_type'"

# The parent's check loads the library of the parent's build, whatever
# the caller's LD_LIBRARY_PATH holds.
(cd "$build" && own_libraries ctest --output-on-failure)

# installed_files PREFIX: the files that an install put under PREFIX.
installed_files() {
  (cd "$1" && find . ! -type d | sed 's|^[.]/||' | LC_ALL=C sort)
}
cmake --install "$build" --prefix "$work/install"
installed=$(installed_files "$work/install")
for file in include/parent/WorldFinder.hh libECMSingleton.so ECMSingleton.hh \
    ECMSingletonConfig.cmake ECMSingleton.pc; do
  grep -q "\(^\|/\)${file}\$" <<<"$installed" \
    || fail "the parent's install lacks ${file}; it holds:"$'\n'"$installed"
done

# Without the library's install rules.
no_install=$work/build-no-install
cmake -S "$work/parent" -B "$no_install" -DECMSINGLETON_INSTALL=OFF
cmake --build "$no_install" -j 1
cmake --install "$no_install" --prefix "$work/install-no-install"
same_list "files installed with ECMSINGLETON_INSTALL=OFF" \
  include/parent/WorldFinder.hh "$(installed_files "$work/install-no-install")"
grep -q 'add_library(ECMSingleton::ECMSingleton SHARED IMPORTED)' \
  "$no_install/ecmsingleton/ECMSingletonTargets.cmake" \
  || fail "no build tree package in $no_install/ecmsingleton"

check_search_paths "$work"
