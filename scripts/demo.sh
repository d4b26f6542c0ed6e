#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what the demo needs and is missing (a compiler, CMake, Ignition
# Common and Ignition Plugin), builds the registry and its plugin demo, and
# runs the demo: a stand-in of the simulator's server runs two worlds with
# the example system, which stores each world in the registry, a module
# standing for a language binding finds them by name, and the server shuts
# down in Ignition Gazebo 5's order. The build folder, build/demo, is the
# demo's own and leaves the tests and the benchmark out, so that neither
# GoogleTest nor Google Benchmark is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh demo

cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECMSINGLETON_BUILD_DEMO=ON -DECMSINGLETON_BUILD_TESTS=OFF \
  -DECMSINGLETON_BUILD_BENCHMARKS=OFF
cmake --build build/demo -j "$(nproc)" --target demo_host
echo
build/demo/demo/demo_host
