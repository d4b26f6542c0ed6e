#!/usr/bin/env bash
# consumer.sh MODE PREFIX LIBDIR WORK
#
# Builds examples/consumer in WORK against the registry under PREFIX, whose
# library lies in LIBDIR, and nothing else: with its CMake project, finding
# the package through CMAKE_PREFIX_PATH=PREFIX (MODE cmake) or through
# ECMSingleton_DIR=PREFIX (MODE cmake-dir, for a build tree), or with its
# Makefile through pkg-config (MODE pkg-config). PREFIX is an install
# prefix, or for the CMake modes also a build folder. Checks that the
# program loads the library from LIBDIR, then runs it; the example exits 0
# only when every answer is right.
set -euo pipefail
mode=$1 prefix=$2 libdir=$3 work=$4
example=$(cd "$(dirname "$0")/../../examples/consumer" && pwd)

# same_path A B: whether A and B name the same file or directory.
same_path() {
  [ "$(realpath -m "$1")" = "$(realpath -m "$2")" ]
}

rm -rf "$work"
mkdir -p "$work"
run_env=()
case $mode in
  cmake | cmake-dir)
    if [ "$mode" = cmake ]; then
      where=-DCMAKE_PREFIX_PATH=$prefix
    else
      where=-DECMSingleton_DIR=$prefix
    fi
    cmake -S "$example" -B "$work" "$where"
    cmake --build "$work"
    ;;
  pkg-config)
    export PKG_CONFIG_PATH=$libdir/pkgconfig
    # The .pc file must find the tree where it lies, wherever it was
    # installed for.
    for pair in "includedir $prefix/include" "libdir $libdir"; do
      read -r variable expected <<<"$pair"
      value=$(pkg-config --variable="$variable" ECMSingleton)
      if ! same_path "$value" "$expected"; then
        echo "FAIL: pkg-config $variable is $value, not $expected" >&2
        exit 1
      fi
    done
    cp "$example/main.cc" "$example/Makefile" "$work/"
    make -C "$work"
    # pkg-config gives no run-time search path: tell the loader instead.
    run_env=(LD_LIBRARY_PATH="$libdir")
    ;;
  *)
    echo "usage: $0 cmake|cmake-dir|pkg-config PREFIX LIBDIR WORK" >&2
    exit 2
    ;;
esac

loaded=$(env "${run_env[@]}" ldd "$work/consumer" \
  | awk '$1 == "libECMSingleton.so" { print $3 }')
if ! same_path "$loaded" "$libdir/libECMSingleton.so"; then
  echo "FAIL: the consumer loads libECMSingleton.so from '$loaded'," \
    "not from $libdir" >&2
  exit 1
fi
env "${run_env[@]}" "$work/consumer"
