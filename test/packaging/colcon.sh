#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# colcon.sh SOURCE WORK
#
# Builds with colcon, in WORK, the lean workspace a user sets up: the
# library's source tree SOURCE and a copy of its examples/consumer side by
# side under src/. colcon builds the library first, since the example finds
# it with find_package, and the example against the library in the
# workspace's own install space. Then colcon runs the example's test alone,
# which loads the installed plugin, and its results must show it passed.
# No ELF file of the workspace's build and install spaces may have a search
# path element read against the working folder.
# Skipped when colcon is missing, and when colcon itself runs this test
# (the library's tests in a workspace): a workspace build inside a
# workspace build is not what it checks.
set -euo pipefail
source_dir=$1 work=$2
source "$(dirname "$0")/checks.sh"

if [ -n "${COLCON:-}" ]; then
  echo "SKIPPED: run by colcon, which does not build a workspace within itself"
  exit 77
fi
needs colcon readelf

rm -rf "$work"
mkdir -p "$work/src"
ln -s "$source_dir" "$work/src/ECMSingleton"
cp -R "$source_dir/examples/consumer" "$work/src/consumer"
cd "$work"

# The library's defaults leave out its own tests, demo and benchmark,
# which a workspace does not need.
colcon build --paths src/* --event-handlers console_direct+

colcon test --paths src/* --packages-select ecmsingleton_consumer \
  --event-handlers console_direct+
results=$(colcon test-result --all)
echo "$results"
[[ $results == *"Summary: 1 test, 0 errors, 0 failures, 0 skipped"* ]] \
  || fail "the example's test did not run and pass alone"
check_search_paths "$work"
