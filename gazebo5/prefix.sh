#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by build.sh (and by its tests): the prefix it installs into,
# what it keeps there, and the removal of an earlier install.
#
# Beside the build key, in PREFIX/share/, the script keeps the manifest of
# its last install (the install_manifest.txt of cmake --install) and the
# list of the folders that install created, PREFIX itself among them when
# it did not exist before:
#
#   gazebo5_prefix PATH [WIPED...]
#                             prints PATH resolved, its links and its ".",
#                             ".." and "//" gone, the one spelling the
#                             script uses; or, saying why, refuses (status
#                             1) a PATH that is empty, relative, holds a
#                             line break, is the root folder or a file, or
#                             lies in one of the folders WIPED that the
#                             script empties before it builds
#   gazebo5_records PREFIX    prints the three records' paths: the key,
#                             the manifest and the list of created folders
#   gazebo5_snapshot PREFIX FILE
#                             writes into FILE every path in PREFIX (and
#                             PREFIX), before an install; unless FILE
#                             holds one of PREFIX already, left by an
#                             install cut short, whose files and folders
#                             are then the script's too
#   gazebo5_record PREFIX SNAPSHOT MANIFEST
#                             after an install, keeps MANIFEST and lists
#                             the folders that are not in SNAPSHOT, then
#                             removes SNAPSHOT; names on stderr the files
#                             the install replaced that were there before
#                             it, someone else's
#   gazebo5_complete PREFIX   whether every file of the last install is
#                             there, its records too
#   gazebo5_uninstall PREFIX  removes the build key first, so that a
#                             removal cut short leaves no install to reuse,
#                             then the files that the manifest lists, then
#                             the other records and the listed folders,
#                             emptied by then (PREFIX too, if listed). Only
#                             what lies in PREFIX goes, reached without
#                             passing through a link (a listed link goes,
#                             not what it points to). Without a manifest it
#                             removes nothing; without the list of folders
#                             (an earlier recipe's install), no folder.
set -euo pipefail

gazebo5_prefix() {
  local path=$1 resolved wiped
  shift
  case ${path} in
    '')
      echo "gazebo5/build.sh: no prefix given" >&2
      return 1
      ;;
    *$'\n'*)
      echo "gazebo5/build.sh: refusing prefix '${path}': its name has a line" \
        "break, which the install's manifest cannot hold" >&2
      return 1
      ;;
    /*) ;;
    *)
      echo "gazebo5/build.sh: refusing prefix '${path}': it is relative" >&2
      return 1
      ;;
  esac
  if ! resolved=$(realpath -m -- "${path}") || [ -z "${resolved}" ]; then
    echo "gazebo5/build.sh: refusing prefix '${path}': it does not resolve" >&2
    return 1
  fi
  if [ "${resolved}" = / ]; then
    echo "gazebo5/build.sh: refusing prefix '${path}': it is the root folder," \
      "whose files are the system's" >&2
    return 1
  fi
  if [ -e "${resolved}" ] && [ ! -d "${resolved}" ]; then
    echo "gazebo5/build.sh: refusing prefix '${path}': ${resolved} is not a" \
      "folder" >&2
    return 1
  fi
  for wiped; do
    wiped=$(realpath -m -- "${wiped}")
    case ${resolved}/ in
      "${wiped}"/*)
        echo "gazebo5/build.sh: refusing prefix '${path}': it lies in ${wiped}," \
          "which the script empties before it builds" >&2
        return 1
        ;;
    esac
  done
  echo "${resolved}"
}

gazebo5_records() {
  local share=${1%/}/share
  echo "${share}/ignition-gazebo5-build-key"
  echo "${share}/ignition-gazebo5-install-manifest.txt"
  echo "${share}/ignition-gazebo5-created-folders.txt"
}

gazebo5_snapshot() {
  if [ -f "$2" ] && [ "$(head -n 1 "$2")" = "snapshot of $1" ]; then
    return 0
  fi
  {
    echo "snapshot of $1"
    if [ -d "$1" ]; then
      find "$1" -print
    fi
  } >"$2"
}

gazebo5_record() {
  local prefix=$1 snapshot=$2 key manifest folders
  local -a replaced
  { read -r key && read -r manifest && read -r folders; } \
    < <(gazebo5_records "${prefix}")
  mkdir -p "$(dirname "${manifest}")"
  cp "$3" "${manifest}"
  find "${prefix}" -print | awk 'NR == FNR { before[$0]; next }
    !($0 in before)' "${snapshot}" - \
    | while IFS= read -r path; do
      if [ -d "${path}" ] && [ ! -L "${path}" ]; then
        echo "${path}"
      fi
    done >"${folders}"
  mapfile -t replaced < <(awk 'NR == FNR { before[$0]; next }
    $0 in before' "${snapshot}" "${manifest}")
  rm -f -- "${snapshot}"
  if [ ${#replaced[@]} -gt 0 ]; then
    echo "gazebo5/build.sh: the install replaced ${#replaced[@]} file(s) in" \
      "${prefix} that it had not put there (another install's?), and its" \
      "next removal takes them too:" >&2
    printf '  %s\n' "${replaced[@]}" >&2
  fi
}

# gazebo5_reached PREFIX PATH: whether PATH lies in PREFIX, named without
# ".", ".." or an empty component, and each folder between them is a real
# folder, not a link to one elsewhere.
gazebo5_reached() {
  local dir=$1 rest
  case $2 in
    "$1"/?*) rest=${2#"$1"/} ;;
    *) return 1 ;;
  esac
  case /${rest}/ in
    */../* | */./* | *//*) return 1 ;;
  esac
  [ ! -L "${dir}" ] || return 1
  while [ "${rest#*/}" != "${rest}" ]; do
    dir=${dir}/${rest%%/*}
    rest=${rest#*/}
    if [ ! -d "${dir}" ] || [ -L "${dir}" ]; then
      return 1
    fi
  done
}

gazebo5_complete() {
  local key manifest folders entry
  { read -r key && read -r manifest && read -r folders; } \
    < <(gazebo5_records "$1")
  [ -f "${key}" ] && [ -f "${manifest}" ] && [ -f "${folders}" ] || return 1
  while IFS= read -r entry; do
    if [ ! -e "${entry}" ] && [ ! -L "${entry}" ]; then
      return 1
    fi
  done <"${manifest}"
}

gazebo5_uninstall() {
  local prefix key manifest folders entry
  local -a entries=() created=() files=() empty=()
  prefix=$(gazebo5_prefix "$1") || return 1
  { read -r key && read -r manifest && read -r folders; } \
    < <(gazebo5_records "${prefix}")
  if [ ! -f "${manifest}" ]; then
    return 0
  fi
  rm -f -- "${key}"
  mapfile -t entries <"${manifest}"
  for entry in "${entries[@]}"; do
    if gazebo5_reached "${prefix}" "${entry}" \
        && { [ -L "${entry}" ] || [ -f "${entry}" ]; }; then
      files+=("${entry}")
    fi
  done
  if [ ${#files[@]} -gt 0 ]; then
    rm -f -- "${files[@]}"
  fi
  if [ -f "${folders}" ]; then
    # Deepest first: each folder before the one that holds it.
    mapfile -t created < <(LC_ALL=C sort -r "${folders}")
  fi
  # The mark that an earlier recipe kept when it created the prefix.
  rm -f -- "${manifest}" "${folders}" \
    "${prefix}/share/ignition-gazebo5-created-prefix"
  for entry in "${created[@]}"; do
    if { [ "${entry}" = "${prefix}" ] \
      || gazebo5_reached "${prefix}" "${entry}"; } \
        && [ -d "${entry}" ] && [ ! -L "${entry}" ]; then
      empty+=("${entry}")
    fi
  done
  # Those that still hold something stay.
  if [ ${#empty[@]} -gt 0 ]; then
    rmdir -- "${empty[@]}" 2>/dev/null || true
  fi
}
