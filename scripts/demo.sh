#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what the demo needs and is missing (a compiler, CMake, Ignition
# Common and Ignition Plugin), builds the registry and its plugin demo, and
# runs the demo: in the simulator's own server, the host example's falling
# box, read through the registry between blocking chunks; then two servers
# in one process each run a world named "default" with the ECMProvider
# system, which stores the world in the registry (the second store is
# refused), the consumer example's plugin finds it by name, and the
# servers shut down in Ignition Gazebo 5's order. The servers are Ignition
# Gazebo 5's own where the simulator is installed, or where
# gazebo5/build.sh built its server core into build/gazebo5/install
# (GAZEBO5_SOURCE, when set, names the source to build it from), and the
# repository's stand-in otherwise; the script says which, and where it
# found the simulator, before it builds anything. The build folder,
# build/demo, is the demo's own; it asks for the demo alone, so that neither
# GoogleTest nor Google Benchmark is needed.
set -euo pipefail
# A source named relative to where the script was called from.
if [ -n "${GAZEBO5_SOURCE:-}" ] && [ "${GAZEBO5_SOURCE#/}" = "${GAZEBO5_SOURCE}" ]; then
  GAZEBO5_SOURCE=${PWD}/${GAZEBO5_SOURCE}
fi
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh demo

core=${PWD}/build/gazebo5/install
if [ -n "${GAZEBO5_SOURCE:-}" ]; then
  echo "GAZEBO5_SOURCE is set: the demo runs Ignition Gazebo 5's own server,"
  echo "whose core gazebo5/build.sh first builds from ${GAZEBO5_SOURCE}"
  echo "into ${core}, or reuses the build there."
  bash gazebo5/build.sh "${GAZEBO5_SOURCE}" "${core}"
fi

cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DECMSINGLETON_BUILD_DEMO=ON -DCMAKE_PREFIX_PATH="${core}"
# Which server the configure found, before the build, which takes minutes
# more against the simulator.
echo
echo "The demo runs $(cat build/demo/demo/server.txt)."
echo
source scripts/jobs.sh
# shellcheck disable=SC2119 # this machine's memory and cgroups
jobs=$(build_jobs)
cmake --build build/demo -j "${jobs}" --target demo_host
echo
build/demo/demo/demo_host
