#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# install-deps.sh [demo|gazebo5|all]
#
# Installs the Debian packages that a task needs, when any of them is
# missing, without recommended packages: "demo" what building and running
# the plugin demo needs (a compiler, CMake, Ignition Common with its events
# component and Ignition Plugin); "gazebo5" also what building the
# simulator's server core and default systems from its source needs; "all" (the default) also
# what testing and packaging the registry, checking its ABI and building
# its API reference need. Needs root (or sudo) only when there is something to
# install. While another process holds one of apt's or dpkg's locks (an
# unattended upgrade, say), apt waits up to ten minutes for them instead
# of failing, saying which lock it waits for (apt-get.sh).
set -euo pipefail
# scripts/test.sh --no-install: nothing is installed.
if [ "${ECMSINGLETON_NO_INSTALL:-}" = 1 ]; then
  exit 0
fi

demo_packages=(
  cmake g++ make
  libignition-common-dev libignition-plugin-dev
)
# The server core's and its default systems' dependencies, Debian 12's
# versions of them: the physics system needs Ignition Physics with DART (the
# metapackage, the only one that ships the unversioned engine plugin it
# loads) and its heightmap headers. The transport command-line tools are
# /usr/libexec/ignition/transport11/ign-transport-service and
# ign-transport-topic.
gazebo5_packages=(
  libignition-cmake-dev libignition-fuel-tools-dev libignition-math-dev
  libignition-msgs-dev libignition-transport-dev libignition-utils-dev
  libsdformat-dev libprotobuf-dev protobuf-compiler
  libignition-physics-dev libignition-physics-heightmap-dev
  ignition-transport-cli
)
# abi-dumper reads the public header's symbols with ctags, which only a
# recommendation would bring. The Python example's tests build it with
# Debian's pybind11 (python3-pybind11 brings its headers and CMake package,
# pybind11-dev), the interpreter's headers and ODE's (the environment module
# initialises the physics system's collision library itself); its
# Gymnasium-style task uses NumPy (python3-numpy) where it is installed.
test_packages=(
  pkg-config file dpkg-dev binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev valgrind
  lintian doxygen abi-dumper abi-compliance-checker universal-ctags
  colcon python3-colcon-cmake
  python3-dev python3-pybind11 libode-dev python3-numpy
)

case ${1:-all} in
  demo) packages=("${demo_packages[@]}") ;;
  gazebo5) packages=("${demo_packages[@]}" "${gazebo5_packages[@]}") ;;
  all)
    packages=("${demo_packages[@]}" "${gazebo5_packages[@]}"
      "${test_packages[@]}")
    ;;
  *)
    echo "usage: $0 [demo|gazebo5|all]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null \
      | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
apt_get=(bash "$(dirname "$0")/apt-get.sh")
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Run as root: ${apt_get[*]} update && ${apt_get[*]} install -y" \
    "--no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
echo "apt waits up to 10 minutes for apt's and dpkg's locks if another" \
  "process holds them"
"${sudo[@]}" "${apt_get[@]}" update -q
"${sudo[@]}" "${apt_get[@]}" install -y -q --no-install-recommends \
  "${missing[@]}"
