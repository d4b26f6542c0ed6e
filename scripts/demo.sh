#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds the registry and its plugin demo, and
# runs the demo: a host process loads a producer and a consumer plugin with
# Ignition Plugin's Loader, and the plugins share worlds through the
# registry. Uses the same build directory as scripts/test.sh, so that the
# test command afterwards builds on it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/plain -j "$(nproc)" --target demo_host
echo
build/plain/demo/demo_host
