#!/usr/bin/env bash
# install.sh BUILD PREFIX: installs the project built in BUILD into PREFIX,
# emptied first, so that nothing from an earlier install remains.
set -euo pipefail
build=$1 prefix=$2

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
