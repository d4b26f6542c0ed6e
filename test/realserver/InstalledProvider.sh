#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# InstalledProvider.sh SOURCE WORK GAZEBO_DIR CXX HOST CONSUMER
#
# Configures SOURCE with WORK/prefix as its install prefix (not the build
# tree's, and not a DESTDIR below another one), against the simulator
# package that GAZEBO_DIR holds, with the compiler CXX; builds and installs
# it, and checks that no ELF file installed has a search path element read
# against the working folder. HOST, a program that does not link the
# registry (InstalledProviderHost.cc), then runs a world that names the
# provider by its file name, with the consumer example CONSUMER, once for
# each row below: the installed provider linked or copied into a plugin
# folder at another depth than its own, which the simulator searches
# first. Each run must print that the world is registered.
set -euo pipefail
source_dir=$1 work=$(realpath -m "$2") gazebo_dir=$3 cxx=$4 host=$5 consumer=$6
source "${source_dir}/test/packaging/checks.sh"
needs cmake readelf

rm -rf "${work}"
mkdir -p "${work}"
prefix=${work}/prefix
build=${work}/build
cmake -S "${source_dir}" -B "${build}" -DCMAKE_INSTALL_PREFIX="${prefix}" \
  -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${cxx}" -Dignition-gazebo5_DIR="${gazebo_dir}" \
  >"${work}/configure.log" 2>&1 \
  || fail "configure failed:"$'\n'"$(cat "${work}/configure.log")"
cmake --build "${build}" >"${work}/build.log" 2>&1 \
  || fail "build failed:"$'\n'"$(cat "${work}/build.log")"
cmake --install "${build}" >/dev/null
provider=${prefix}/lib/ign-gazebo-5/plugins/libECMProvider.so
[ -f "${provider}" ] || fail "no provider installed at ${provider}"
check_search_paths "${prefix}"

failures=0
# Each row: how the module reaches the plugin folder (link or copy), and
# the folder: under HOME (the simulator's own ~/.ignition/gazebo/plugins)
# or one that IGN_GAZEBO_SYSTEM_PLUGIN_PATH names. W is WORK/run-<row>.
row=0
while IFS='|' read -r how folder; do
  row=$((row + 1))
  run=${work}/run-${row}
  folder=${folder//W/${run}}
  mkdir -p "${run}/home/.ignition" "${folder}"
  if [ "${how}" = link ]; then
    ln -s "${provider}" "${folder}/libECMProvider.so"
  else
    cp "${provider}" "${folder}/libECMProvider.so"
  fi
  plugin_path=""
  case "${folder}" in
    "${run}/home/"*) ;;
    *) plugin_path=${folder} ;;
  esac
  echo "${how} in ${folder}:"
  if output=$(own_libraries -u IGN_GAZEBO_SYSTEM_PLUGIN_PATH HOME="${run}/home" \
      IGN_PARTITION="ecmsingleton-installed-$$-${row}" IGN_IP=127.0.0.1 \
      RMT_PORT=0 ${plugin_path:+IGN_GAZEBO_SYSTEM_PLUGIN_PATH="${plugin_path}"} \
      "${host}" "${consumer}" "$(realpath "${prefix}/lib/libECMSingleton.so")" 2>&1) \
      && grep -qx "registered: arena" <<<"${output}"; then
    echo "  registered"
  else
    echo "FAIL: ${how} in ${folder}:"$'\n'"${output}" >&2
    failures=$((failures + 1))
  fi
done <<'EOF_ROWS'
link|W/home/.ignition/gazebo/plugins
link|W/plugins/one/two/three/four
copy|W/plugins
EOF_ROWS
[ "${failures}" -eq 0 ] || fail "${failures} row(s) failed"
echo "every row registered the world"
