#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# install.sh BUILD PREFIX LIBDIR [PROVIDER]: installs the project built in
# BUILD into PREFIX, emptied first, so that nothing from an earlier install
# remains, and checks that it installed exactly the library, the header,
# the CMake package and the pkg-config file, with the library in
# PREFIX/LIBDIR, and, when PROVIDER is "provider", the ECMProvider system in
# the simulator's plugin folder with its package. The pkg-config file names
# the provider's folder, provider_dir, exactly when the provider is there.
# The Debian packages' own files come with component installs only. No ELF
# file installed may have a search path element read against the working
# folder.
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1 prefix=$2 libdir=$3 provider=${4:-}
needs readelf pkg-config

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"

# The targets file of the build's configuration is named after it.
expected=$(sort <<EOF_FILES
include/travine/plugins/gazebo/ECMSingleton.hh
$libdir/libECMSingleton.so
$libdir/pkgconfig/ECMSingleton.pc
$libdir/cmake/ECMSingleton/ECMSingletonConfig.cmake
$libdir/cmake/ECMSingleton/ECMSingletonConfigVersion.cmake
$libdir/cmake/ECMSingleton/ECMSingletonTargets.cmake
$libdir/cmake/ECMSingleton/ECMSingletonTargets-CONFIG.cmake
EOF_FILES
)
if [ "$provider" = provider ]; then
  expected=$(sort <<EOF_FILES
$expected
$libdir/ign-gazebo-5/plugins/libECMProvider.so
$libdir/cmake/ECMSingleton/ECMProviderTargets.cmake
$libdir/cmake/ECMSingleton/ECMProviderTargets-CONFIG.cmake
EOF_FILES
  )
fi
installed=$(cd "$prefix" && find . ! -type d | sed 's|^[.]/||' \
  | sed 's/\(ECMSingleton\|ECMProvider\)Targets-[a-z]*[.]cmake$/\1Targets-CONFIG.cmake/' \
  | sort)
same_list "installed files" "$expected" "$installed"
# pkg-config ARGUMENT...: pkg-config on the installed file.
pc() {
  PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config "$@" ECMSingleton
}
if [ "$provider" = provider ]; then
  provider_dir=$(pc --variable=provider_dir)
  same_path "$provider_dir" "$prefix/$libdir/ign-gazebo-5/plugins" \
    || fail "pkg-config provider_dir is '$provider_dir'"
elif pc --print-variables | grep -qx provider_dir; then
  fail "pkg-config names a provider_dir, but no provider is installed"
fi
check_search_paths "$prefix"
