#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# colcon.sh SOURCE WORK
#
# Builds with colcon, in WORK, the workspace a user sets up: the library's
# source tree SOURCE and a copy of its examples/consumer side by side under
# src/. colcon builds the library first, since the example finds it with
# find_package, and the example against the library in the workspace's own
# install space. Then the example's check program loads the installed
# plugin.
set -euo pipefail
source_dir=$1 work=$2

rm -rf "$work"
mkdir -p "$work/src"
ln -s "$source_dir" "$work/src/ECMSingleton"
cp -R "$source_dir/examples/consumer" "$work/src/consumer"
cd "$work"

# The library's own tests, demo and benchmark are not what a workspace
# needs; colcon passes the same arguments to the example, which ignores
# them.
colcon build --paths src/* --event-handlers console_direct+ \
  --cmake-args -DBUILD_TESTING=OFF -DECMSINGLETON_BUILD_DEMO=OFF \
  -DECMSINGLETON_BUILD_BENCHMARKS=OFF

plugin=$(find install/ecmsingleton_consumer -name libworld_finder.so)
build/ecmsingleton_consumer/check_plugin "$plugin"
