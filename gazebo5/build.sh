#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# gazebo5/build.sh SOURCE [PREFIX]
#
# Builds the server core of Ignition Gazebo 5.4.0, its three default
# systems and its log system with the recipe in this folder from SOURCE, the simulator's source
# tarball or an unpacked tree of it, and installs them into PREFIX
# (default: build/gazebo5/install), where find_package(ignition-gazebo5)
# finds the core through CMAKE_PREFIX_PATH. A tarball is unpacked into
# build/gazebo5/source. When GAZEBO5_SHA256 is set, the tarball must have
# that sha256. PREFIX is resolved once, first, and refused before anything
# is built when it is the root folder or otherwise unsafe (see
# prefix.sh). A finished install is reused while the source and every
# file that the build reads (this folder's, less its tests and README) are
# unchanged and every file of it is
# there. Before installing again it removes what its last install into
# PREFIX put there, as the manifest it keeps in PREFIX/share lists, and
# only the folders that install created; nothing else in PREFIX is touched,
# and it names any file of someone else's that the install replaces. It
# compiles as many jobs as the cores and the memory allow (scripts/jobs.sh).
# Installs the Debian packages it needs. Fails when the source is missing,
# not the simulator's, or does not build.
set -euo pipefail

# Paths given relative to where the script was called from.
absolute() {
  case $1 in
    /*) echo "$1" ;;
    *) echo "${PWD}/$1" ;;
  esac
}
source=${1:+$(absolute "$1")}
# An empty PREFIX is refused below, not taken for the default.
prefix=${2:+$(absolute "$2")}
prefix_given=${2+yes}
cd "$(dirname "$0")/.."
source gazebo5/prefix.sh
source scripts/jobs.sh
work=$(realpath -m build/gazebo5)

if [ -z "${source}" ]; then
  echo "usage: $0 SOURCE [PREFIX]: SOURCE is the Ignition Gazebo 5.4.0" \
    "source tarball or tree" >&2
  exit 2
fi
# The one spelling of the prefix from here on, as CMake writes it into the
# manifest.
if [ -z "${prefix_given}" ]; then
  prefix=${work}/install
fi
prefix=$(gazebo5_prefix "${prefix}" "${work}/build" \
  "${work}/source")
if [ ! -e "${source}" ]; then
  echo "gazebo5/build.sh: no Ignition Gazebo 5 source at '${source}'" >&2
  exit 1
fi

bash scripts/install-deps.sh gazebo5

# The key of a build: the source's content and the recipe's.
if [ -d "${source}" ]; then
  tree=$(cd "${source}" && pwd)
  source_hash=$(cd "${tree}" && find . -type f -print0 | LC_ALL=C sort -z \
    | xargs -0 sha256sum | sha256sum | cut -d' ' -f1)
else
  source_hash=$(sha256sum "${source}" | cut -d' ' -f1)
  if [ -n "${GAZEBO5_SHA256:-}" ] && [ "${source_hash}" != "${GAZEBO5_SHA256}" ]; then
    echo "gazebo5/build.sh: ${source} has sha256 ${source_hash}," \
      "not ${GAZEBO5_SHA256}" >&2
    exit 1
  fi
  tree=${work}/source
fi
# Every file of the recipe that the build reads, in subfolders too, by name
# and content: this folder's, these scripts included, less its tests and
# its README.
recipe_hash=$(find gazebo5 -path gazebo5/test -prune -o -type f \
  ! -name README.md -print0 | LC_ALL=C sort -z | xargs -0 sha256sum \
  | sha256sum | cut -d' ' -f1)
key="source ${source_hash} recipe ${recipe_hash} prefix ${prefix}"
{ read -r stamp && read -r _ && read -r folders; } \
  < <(gazebo5_records "${prefix}")

if [ -f "${stamp}" ] && [ "$(cat "${stamp}")" = "${key}" ]; then
  if gazebo5_complete "${prefix}"; then
    echo "gazebo5/build.sh: reusing the server core in ${prefix}"
    exit 0
  fi
  echo "gazebo5/build.sh: files of the server core in ${prefix} are missing:" \
    "building it again"
fi

if [ ! -d "${source}" ]; then
  rm -rf "${tree}"
  mkdir -p "${tree}"
  tar -xzf "${source}" -C "${tree}" --strip-components=1
fi

# What the last install put into the prefix goes once the new build is
# done, and nothing else. The default prefix is the script's own folder:
# an install of an earlier recipe, which kept no list of the folders it
# created, is removed whole there.
rm -rf "${work}/build"
if [ "${prefix}" = "${work}/install" ] && [ -f "${stamp}" ] \
    && [ ! -f "${folders}" ]; then
  rm -rf "${prefix}"
fi
# shellcheck disable=SC2119 # this machine's memory and cgroups
jobs=$(build_jobs)
echo "gazebo5/build.sh: building with ${jobs} jobs"
cmake -S gazebo5 -B "${work}/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAZEBO5_SOURCE_DIR="${tree}" -DCMAKE_INSTALL_PREFIX="${prefix}"
cmake --build "${work}/build" -j "${jobs}"
gazebo5_uninstall "${prefix}"
gazebo5_snapshot "${prefix}" "${work}/prefix-before-install.txt"
cmake --install "${work}/build"
gazebo5_record "${prefix}" "${work}/prefix-before-install.txt" \
  "${work}/build/install_manifest.txt"
echo "${key}" >"${stamp}"
echo "gazebo5/build.sh: the server core is installed in ${prefix}"
