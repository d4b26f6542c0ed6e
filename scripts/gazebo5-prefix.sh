#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by gazebo5.sh (and by its test): what the script keeps in a
# prefix it installs into, and the removal of an earlier install.
#
# Beside the build key, in PREFIX/share/, the script keeps the manifest of
# its last install (the install_manifest.txt of cmake --install) and, when
# it created PREFIX itself, a mark saying so:
#
#   gazebo5_records PREFIX    prints the three records' paths: the key,
#                             the manifest and the mark
#   gazebo5_uninstall PREFIX  removes the files that the manifest lists and
#                             the records, then every folder under PREFIX
#                             that this leaves empty, and PREFIX itself only
#                             when the script created it and it is empty.
#                             Nothing that the manifest does not list is
#                             removed, nor any listed path outside PREFIX.
#                             Without a manifest it removes nothing.
set -euo pipefail

gazebo5_records() {
  local share=${1%/}/share
  echo "${share}/ignition-gazebo5-build-key"
  echo "${share}/ignition-gazebo5-install-manifest.txt"
  echo "${share}/ignition-gazebo5-created-prefix"
}

gazebo5_uninstall() {
  local prefix=${1%/} key manifest mark created=false entry dir
  local -a entries
  if [ -z "${prefix}" ] || [ "${prefix#/}" = "${prefix}" ]; then
    echo "gazebo5_uninstall: '$1' is not an absolute prefix" >&2
    return 1
  fi
  { read -r key && read -r manifest && read -r mark; } \
    < <(gazebo5_records "${prefix}")
  if [ ! -f "${manifest}" ]; then
    return 0
  fi
  if [ -e "${mark}" ]; then
    created=true
  fi
  mapfile -t entries <"${manifest}"
  entries+=("${key}" "${manifest}" "${mark}")
  for entry in "${entries[@]}"; do
    # Only what lies under the prefix, named without a way out of it.
    case ${entry} in
      "${prefix}"/*) ;;
      *) continue ;;
    esac
    case /${entry}/ in
      */../* | */./*) continue ;;
    esac
    if [ -L "${entry}" ] || [ -f "${entry}" ]; then
      rm -f -- "${entry}"
    fi
    # The folders that this leaves empty, up to the prefix.
    dir=$(dirname -- "${entry}")
    while case ${dir} in "${prefix}"/?*) true ;; *) false ;; esac; do
      if [ -d "${dir}" ] && [ ! -L "${dir}" ]; then
        rmdir -- "${dir}" 2>/dev/null || break
      fi
      dir=$(dirname -- "${dir}")
    done
  done
  if ${created}; then
    rmdir -- "${prefix}" 2>/dev/null || true
  fi
}
