#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check.sh MODE PACKAGE_DIR SOURCE WORK: builds SOURCE in WORK, emptied
# first, against the ignition-gazebo5 package in PACKAGE_DIR (its
# lib/cmake/ignition-gazebo5), as a plugin author would:
#   cmake        SOURCE is the consumer project: it must configure without
#                a CMake warning, and each program it builds must run and
#                print the package's version;
#   pkg-config   the consumer's program compiled and linked with the flags
#                of the package's ignition-gazebo5.pc must run and print
#                exactly the .pc's version;
#   hello-world  SOURCE is the simulator's examples/plugin/hello_world,
#                unchanged: it must configure without a CMake warning (but
#                the developer warnings of its own CMake, which names a
#                source without its extension) and build a system with
#                the package's headers and core library.
set -euo pipefail
# The helpers of the registry's packaging tests: fail, needs, own_libraries.
source "$(dirname "$0")/../../../test/packaging/checks.sh"
mode=$1 package_dir=$2 source=$3 work=$4
libdir=$(realpath "${package_dir}/../..")

rm -rf "${work}"
mkdir -p "${work}"

# configure CMAKE_ARGS...: CMake for SOURCE in WORK/build, failing on any
# warning, then the build.
configure() {
  cmake -S "${source}" -B "${work}/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -Dignition-gazebo5_DIR="${package_dir}" "$@" 2>&1 \
    | tee "${work}/configure.log"
  if grep -q 'CMake Warning' "${work}/configure.log"; then
    fail "configuring ${source} warns (above)"
  fi
  cmake --build "${work}/build" -j 2
}

case ${mode} in
  cmake)
    configure
    version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
      "${package_dir}/ignition-gazebo5-config-version.cmake")
    count=0
    for program in "${work}"/build/consumer_*; do
      printed=$(own_libraries "${program}") \
        || fail "$(basename "${program}") failed"
      case ${printed} in
        "${version}" | "${version}"[+~]?*) ;;
        *) fail "$(basename "${program}") prints '${printed}', not ${version}" ;;
      esac
      count=$((count + 1))
    done
    [ "${count}" -eq 4 ] || fail "${count} programs built, not 4"
    ;;
  pkg-config)
    needs pkg-config c++
    export PKG_CONFIG_PATH=${libdir}/pkgconfig
    pc_version=$(pkg-config --modversion ignition-gazebo5) \
      || fail "pkg-config finds no ignition-gazebo5 in ${PKG_CONFIG_PATH}"
    # shellcheck disable=SC2046
    c++ -o "${work}/consumer" "${source}/Consumer.cc" \
      $(pkg-config --cflags --libs ignition-gazebo5) \
      -Wl,-rpath,"$(pkg-config --variable=libdir ignition-gazebo5)"
    printed=$(own_libraries "${work}/consumer") || fail "the program failed"
    [ "${printed}" = "${pc_version}" ] \
      || fail "the program prints '${printed}', the .pc says '${pc_version}'"
    ;;
  hello-world)
    configure -Wno-dev -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    system=${work}/build/libHelloWorld.so
    [ -f "${system}" ] || fail "no ${system} built"
    # Compiled with the package's headers, and linked with its core, which
    # CMake's build-tree RUNPATH then names (the system uses none of its
    # symbols, so the library need not be among those it needs).
    include_dir=$(realpath "${libdir}/../include/ignition/gazebo5")
    grep -q -- "${include_dir}" "${work}/build/compile_commands.json" \
      || fail "HelloWorld.cc is not compiled with ${include_dir}"
    runpath=$(readelf -d "${system}" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
    case :${runpath}: in
      *:"${libdir}":*) ;;
      *) fail "HelloWorld's RUNPATH '${runpath}' does not name ${libdir}" ;;
    esac
    ;;
  *)
    fail "unknown mode ${mode}"
    ;;
esac
echo "${mode}: passed"
