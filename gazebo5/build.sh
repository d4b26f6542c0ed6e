#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# gazebo5/build.sh SOURCE [PREFIX]
# gazebo5/build.sh --deb SOURCE [FOLDER]
# gazebo5/build.sh --remove [PREFIX]
#
# Builds the server core of Ignition Gazebo 5.4.0, its three default
# systems and its log system with the recipe in this folder from SOURCE,
# the simulator's source tarball or an unpacked tree of it (a tarball is
# unpacked into build/gazebo5/source; when GAZEBO5_SHA256 is set, it must
# have that sha256), and:
#
#   SOURCE [PREFIX]   installs them into PREFIX (default:
#                     build/gazebo5/install), where
#                     find_package(ignition-gazebo5) finds the core through
#                     CMAKE_PREFIX_PATH. PREFIX must be the recipe's own: a
#                     folder it creates, or an empty one, which it then
#                     marks as its own (prefix.sh). Anything else is
#                     refused, saying why, before anything is built, as is
#                     a name that CMake would expand or split and a prefix
#                     with a link to a folder in it. A finished install is
#                     reused while its key (the source, every file of the
#                     recipe that the build reads, the compiler, the
#                     Debian packages and the environment variables that
#                     the build reads) is unchanged and every file of it
#                     is there; otherwise the prefix is emptied and
#                     installed into again.
#   --deb SOURCE [FOLDER]
#                     builds the Debian package of them for /usr
#                     (cmake/Package.cmake) into FOLDER (default:
#                     build/gazebo5/package), for dpkg or apt to install.
#   --remove [PREFIX] deletes PREFIX, which must be the recipe's own.
#
# A second run that builds in the same build/gazebo5 or installs into the
# same prefix waits for the first (flock), saying so. It compiles as many
# jobs as the cores and the memory allow (scripts/jobs.sh). Installs the
# Debian packages it needs. Fails when the source is missing, not the
# simulator's, or does not build.
set -euo pipefail

usage() {
  echo "usage: $0 SOURCE [PREFIX] | --deb SOURCE [FOLDER] | --remove [PREFIX]:" \
    "SOURCE is the Ignition Gazebo 5.4.0 source tarball or tree" >&2
  exit 2
}
# Paths given relative to where the script was called from.
absolute() {
  case $1 in
    /*) echo "$1" ;;
    *) echo "${PWD}/$1" ;;
  esac
}
mode=install
case ${1:-} in
  --deb | --remove)
    mode=${1#--}
    shift
    ;;
  -*) usage ;;
esac
if [ "${mode}" = remove ]; then
  source=""
  target=${1:+$(absolute "$1")}
  target_given=${1+yes}
else
  [ -n "${1:-}" ] || usage
  source=$(absolute "$1")
  # An empty PREFIX is refused below, not taken for the default.
  target=${2:+$(absolute "$2")}
  target_given=${2+yes}
fi
cd "$(dirname "$0")/.."
source gazebo5/prefix.sh
source scripts/jobs.sh
work=$(realpath -m build/gazebo5)

# lock FOLDER WHAT: holds an exclusive lock on FOLDER, which exists, until
# the script ends; waits for the run that holds it, saying so.
lock() {
  local fd
  exec {fd}<"$1"
  if ! flock -n "${fd}"; then
    echo "gazebo5/build.sh: waiting for another run that uses $2 $1"
    flock "${fd}"
  fi
  lock_fd=${fd}
}

if [ "${mode}" = deb ]; then
  if [ -z "${target_given}" ]; then
    target=${work}/package
  fi
  [ -n "${target}" ] || usage
  target=$(realpath -m -- "${target}")
else
  if [ -z "${target_given}" ]; then
    target=${work}/install
  fi
  # The one spelling of the prefix from here on.
  target=$(gazebo5_prefix "${target}" "${work}/build" "${work}/source" \
    "${work}/deb")
  gazebo5_claimable "${target}" "${work}/install"
fi

if [ "${mode}" = remove ]; then
  if [ ! -e "${target}" ]; then
    echo "gazebo5/build.sh: nothing to remove at ${target}"
    exit 0
  fi
  if [ "${target}" != "${work}/install" ] && ! gazebo5_marked "${target}"; then
    echo "gazebo5/build.sh: ${target} is not the recipe's (no" \
      ".ignition-gazebo5-recipe/owner in it): nothing removed" >&2
    exit 1
  fi
  lock "${target}" "the prefix"
  rm -rf -- "${target}"
  echo "gazebo5/build.sh: removed ${target}"
  exit 0
fi

if [ ! -e "${source}" ]; then
  echo "gazebo5/build.sh: no Ignition Gazebo 5 source at '${source}'" >&2
  exit 1
fi

bash scripts/install-deps.sh gazebo5

# One run at a time builds in this clone's build folder.
mkdir -p "${work}"
lock "${work}" "the build folder"

# The key of a build: the source's content and the recipe's, and what
# else the build reads.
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

# inputs: what the build reads besides the source and the recipe: the
# environment variables that CMake, the compiler and the linker read (the
# job count and make's flags aside, which change nothing built), the
# compiler and CMake found, and the versions of the development packages,
# the compiler's and CMake's.
inputs() {
  env | LC_ALL=C sort | grep -E '^(CC|CXX|CPP|LD|AR|RANLIB|NM|[A-Z]*FLAGS|CMAKE_[A-Z_]*|PKG_CONFIG[A-Z_]*|CPATH|C_INCLUDE_PATH|CPLUS_INCLUDE_PATH|LIBRARY_PATH|LD_LIBRARY_PATH|GCC_[A-Z_]*|COMPILER_PATH|[A-Za-z0-9_]*_(DIR|ROOT))=' \
    | grep -Ev '^(CMAKE_BUILD_PARALLEL_LEVEL|MAKEFLAGS|MFLAGS|GNUMAKEFLAGS|XDG_[A-Z_]*)=' \
    || true
  local tool
  for tool in "${CXX:-c++}" cmake; do
    if command -v "${tool%% *}" >/dev/null 2>&1; then
      realpath "$(command -v "${tool%% *}")"
      "${tool%% *}" --version | sed -n 1p
    fi
  done
  dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Version}\n' 2>/dev/null \
    | awk '$1 == "ii" && $2 ~ /(-dev|^g\+\+.*|^gcc.*|^cpp.*|^binutils.*|^cmake.*|^protobuf-compiler)(:.*)?$/ { print $2, $3 }' \
    || true
}
# unpack: the tarball into build/gazebo5/source, unless that holds it
# already (its sha256 in build/gazebo5/source.sha256): the sources keep
# their times, and the package's build stays incremental.
unpack() {
  if [ ! -d "${source}" ] && { [ ! -d "${tree}" ] \
      || [ "$(cat "${work}/source.sha256" 2>/dev/null)" != "${source_hash}" ]; }; then
    rm -rf "${tree}" "${work}/source.sha256"
    mkdir -p "${tree}"
    tar -xzf "${source}" -C "${tree}" --strip-components=1
    echo "${source_hash}" >"${work}/source.sha256"
  fi
}

# configure BUILD ARGS...: CMake for the recipe in BUILD.
configure() {
  local build=$1
  shift
  cmake -S gazebo5 -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAZEBO5_SOURCE_DIR="${tree}" "$@"
}

# shellcheck disable=SC2119 # this machine's memory and cgroups
jobs=$(build_jobs)

if [ "${mode}" = deb ]; then
  # A build of its own, configured for /usr, with Debian's build flags
  # unless the caller gives others; it is built incrementally.
  unpack
  # CMake reads no CPPFLAGS: they go before CXXFLAGS.
  if command -v dpkg-buildflags >/dev/null 2>&1; then
    eval "$(dpkg-buildflags --export=sh)"
    export CXXFLAGS="${CPPFLAGS:-} ${CXXFLAGS:-}"
  fi
  echo "gazebo5/build.sh: building the Debian package with ${jobs} jobs"
  configure "${work}/deb" -DCMAKE_INSTALL_PREFIX=/usr
  cmake --build "${work}/deb" -j "${jobs}"
  mkdir -p "${target}"
  (cd "${work}/deb" && cpack -G DEB -B "${target}")
  rm -rf "${target}/_CPack_Packages"
  echo "gazebo5/build.sh: the Debian package is in ${target}:" \
    "$(cd "${target}" && ls -- *.deb)"
  exit 0
fi

prefix=${target}
# Every file of the recipe that the build reads, in subfolders too, by name
# and content: this folder's, these scripts included, less its tests and
# its README.
recipe_hash=$(find gazebo5 -path gazebo5/test -prune -o -type f \
  ! -name README.md -print0 | LC_ALL=C sort -z | xargs -0 sha256sum \
  | sha256sum | cut -d' ' -f1)
inputs_hash=$(inputs | sha256sum | cut -d' ' -f1)
key="source ${source_hash} recipe ${recipe_hash} inputs ${inputs_hash} prefix ${prefix}"
# One run at a time installs into the prefix; the prefix is claimed (and
# created) here, before the build, and checked again once locked.
mkdir -p -- "${prefix}"
lock "${prefix}" "the prefix"
if [ ! "${prefix}" -ef "/proc/self/fd/${lock_fd}" ]; then
  echo "gazebo5/build.sh: ${prefix} was removed or replaced while this run" \
    "waited for it: run again" >&2
  exit 1
fi
gazebo5_claimable "${prefix}" "${work}/install"
if [ "${prefix}" = "${work}/install" ] && ! gazebo5_marked "${prefix}"; then
  # The script's default prefix, which an earlier recipe's install may
  # fill: the recipe's folder, emptied.
  gazebo5_empty "${prefix}"
fi
gazebo5_claim "${prefix}"
stamp=$(gazebo5_records "${prefix}" | sed -n 2p)

if [ -f "${stamp}" ] && [ "$(cat "${stamp}")" = "${key}" ]; then
  if gazebo5_complete "${prefix}"; then
    echo "gazebo5/build.sh: reusing the server core in ${prefix}"
    exit 0
  fi
  echo "gazebo5/build.sh: files of the server core in ${prefix} are missing:" \
    "building it again"
fi

unpack
rm -rf "${work}/build"
echo "gazebo5/build.sh: building with ${jobs} jobs"
configure "${work}/build" -DCMAKE_INSTALL_PREFIX="${prefix}"
cmake --build "${work}/build" -j "${jobs}"
gazebo5_empty "${prefix}"
cmake --install "${work}/build"
gazebo5_record "${prefix}" "${work}/build/install_manifest.txt" "${key}"
echo "gazebo5/build.sh: the server core is installed in ${prefix}"
