#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# consumer.sh MODE PREFIX LIBDIR WORK
#
# Copies examples/consumer into WORK and builds the copy against the
# registry under PREFIX, whose library lies in LIBDIR, and the system's
# Ignition Plugin: with its CMake project, finding the package through
# CMAKE_PREFIX_PATH=PREFIX (MODE cmake) or through ECMSingleton_DIR=PREFIX
# (MODE cmake-dir, for a build tree), or with its Makefile through
# pkg-config (MODE pkg-config). PREFIX is an install prefix, or for the
# CMake modes also a build folder. Checks that the plugin and its check
# program load the library from LIBDIR, then runs the check, which loads
# the plugin with Ignition Plugin's Loader and exits 0 only when every
# answer is right. The checks and the run ignore the caller's
# LD_LIBRARY_PATH. Last, no ELF file under WORK may have a search path
# element read against the working folder. A missing tool skips the test.
set -euo pipefail
mode=$1 prefix=$2 libdir=$3 work=$4
example=$(cd "$(dirname "$0")/../../examples/consumer" && pwd)

source "$(dirname "$0")/checks.sh"
needs cmake readelf
[ "$mode" != pkg-config ] || needs pkg-config make

rm -rf "$work"
mkdir -p "$work"
cp -R "$example" "$work/src"
run_env=()
case $mode in
  cmake | cmake-dir)
    if [ "$mode" = cmake ]; then
      where=-DCMAKE_PREFIX_PATH=$prefix
    else
      where=-DECMSingleton_DIR=$prefix
    fi
    cmake -S "$work/src" -B "$work/build" "$where"
    cmake --build "$work/build"
    built=$work/build
    ;;
  pkg-config)
    export PKG_CONFIG_PATH=$libdir/pkgconfig
    # The .pc file must find the tree where it lies, wherever it was
    # installed for.
    for pair in "includedir $prefix/include" "libdir $libdir"; do
      read -r variable expected <<<"$pair"
      value=$(pkg-config --variable="$variable" ECMSingleton)
      same_path "$value" "$expected" \
        || fail "pkg-config $variable is $value, not $expected"
    done
    make -C "$work/src"
    built=$work/src
    # pkg-config gives no run-time search path: tell the loader instead.
    run_env=(LD_LIBRARY_PATH="$libdir")
    ;;
  *)
    echo "usage: $0 cmake|cmake-dir|pkg-config PREFIX LIBDIR WORK" >&2
    exit 2
    ;;
esac

for program in check_plugin libworld_finder.so; do
  loaded=$(own_libraries "${run_env[@]}" ldd "$built/$program" \
    | awk '$1 == "libECMSingleton.so" { print $3 }')
  same_path "$loaded" "$libdir/libECMSingleton.so" \
    || fail "$program loads libECMSingleton.so from '$loaded', not from $libdir"
done
own_libraries "${run_env[@]}" "$built/check_plugin" "$built/libworld_finder.so"
check_search_paths "$work"
