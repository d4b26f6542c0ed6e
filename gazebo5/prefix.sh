#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by build.sh (and by its tests): the prefix it installs into, its
# claim on it, and what it keeps there.
#
# The recipe installs only into a prefix of its own: one it creates, or an
# empty folder, which it then marks as its own with the folder
# PREFIX/.ignition-gazebo5-recipe. That folder holds the mark (file
# "owner"), the build key of the install ("key") and the list of the
# files it installed ("files"), which a reuse checks. A new install, and
# the removal, delete everything in the prefix: nothing else can be there.
#
#   gazebo5_prefix PATH [WIPED...]
#                             prints PATH resolved, its links and its ".",
#                             ".." and "//" gone, the one spelling the
#                             script uses; or, saying why, refuses (status
#                             1) a PATH that is empty, relative, is the
#                             root folder or a file, lies in one of the
#                             folders WIPED that the script empties before
#                             it builds, or whose resolved name holds a
#                             character that CMake's install script would
#                             expand or split ($ ; \ ") or a control
#                             character (a line break among them)
#   gazebo5_records PREFIX    prints the three records' paths: the mark,
#                             the key and the list of installed files
#   gazebo5_claimable PREFIX [OWN]
#                             whether the recipe may install into PREFIX:
#                             it does not exist, is empty or holds the
#                             recipe's mark (OWN, the script's default
#                             prefix in its own build folder, always is);
#                             and no folder in it is a link; otherwise
#                             refuses it, saying why
#   gazebo5_claim PREFIX      marks PREFIX, which exists, as the recipe's
#   gazebo5_empty PREFIX      deletes everything in PREFIX but the mark
#   gazebo5_record PREFIX MANIFEST KEY
#                             after an install, keeps the list of its
#                             files (MANIFEST, cmake --install's), then
#                             the key, last
#   gazebo5_complete PREFIX   whether every file of the last install is
#                             there, its records too
set -euo pipefail

gazebo5_mark_text="ignition-gazebo5 recipe prefix: everything in this folder is the recipe's"

# gazebo5_refuse PATH REASON...: says why PATH is refused; status 1.
gazebo5_refuse() {
  local path=$1
  shift
  echo "gazebo5/build.sh: refusing prefix '${path}': $*" >&2
  return 1
}

gazebo5_prefix() {
  local path=$1 resolved wiped
  shift
  case ${path} in
    '')
      echo "gazebo5/build.sh: no prefix given" >&2
      return 1
      ;;
    *[[:cntrl:]]*)
      gazebo5_refuse "${path}" "its name has a control character (a line" \
        "break, a tab...), which the build's records cannot hold"
      return
      ;;
    /*) ;;
    *)
      gazebo5_refuse "${path}" "it is relative"
      return
      ;;
  esac
  if ! resolved=$(realpath -m -- "${path}") || [ -z "${resolved}" ]; then
    gazebo5_refuse "${path}" "it does not resolve"
    return
  fi
  case ${resolved} in
    *[\$\;\\\"[:cntrl:]]*)
      gazebo5_refuse "${path}" "${resolved} has a character that CMake's" \
        "install script expands, splits or quotes (\$ ; \\ \" or a control" \
        "character): the install would go elsewhere"
      return
      ;;
  esac
  if [ "${resolved}" = / ]; then
    gazebo5_refuse "${path}" "it is the root folder, whose files are the" \
      "system's"
    return
  fi
  if [ -e "${resolved}" ] && [ ! -d "${resolved}" ]; then
    gazebo5_refuse "${path}" "${resolved} is not a folder"
    return
  fi
  for wiped; do
    wiped=$(realpath -m -- "${wiped}")
    case ${resolved}/ in
      "${wiped}"/*)
        gazebo5_refuse "${path}" "it lies in ${wiped}, which the script" \
          "empties before it builds"
        return
        ;;
    esac
  done
  echo "${resolved}"
}

gazebo5_records() {
  local records=${1%/}/.ignition-gazebo5-recipe
  echo "${records}/owner"
  echo "${records}/key"
  echo "${records}/files"
}

# gazebo5_marked PREFIX: whether PREFIX holds the recipe's mark.
gazebo5_marked() {
  local mark
  mark=$(gazebo5_records "$1" | head -n 1)
  [ -f "${mark}" ] && [ ! -L "${mark}" ] \
    && [ "$(head -n 1 "${mark}")" = "${gazebo5_mark_text}" ]
}

gazebo5_claimable() {
  local prefix=$1 own=${2:-} linked
  if [ ! -e "${prefix}" ]; then
    return 0
  fi
  if [ "${prefix}" != "${own}" ] && ! gazebo5_marked "${prefix}" \
      && [ -n "$(ls -A -- "${prefix}")" ]; then
    if [ -f "${prefix}/share/ignition-gazebo5-install-manifest.txt" ]; then
      gazebo5_refuse "${prefix}" "it holds an install that an earlier recipe" \
        "made beside other files (share/ignition-gazebo5-install-manifest.txt" \
        "lists it; gazebo5/README.md says how to remove it). The recipe" \
        "installs only into a folder of its own: name a new or empty one"
      return
    fi
    gazebo5_refuse "${prefix}" "it is not empty and not the recipe's own" \
      "(no .ignition-gazebo5-recipe/owner in it): the recipe installs only" \
      "into a folder of its own, which it empties before each install. Name" \
      "a new or empty folder, or build the Debian package (build.sh --deb)" \
      "for a system-wide install"
    return
  fi
  linked=$(find "${prefix}" -mindepth 1 -type l -print0 \
    | while IFS= read -r -d '' link; do
      if [ -d "${link}" ]; then
        echo "${link}"
        break
      fi
    done || true)
  if [ -n "${linked}" ]; then
    gazebo5_refuse "${prefix}" "the folder ${linked} in it is a link (to" \
      "$(readlink -- "${linked}")): the install would write through it, out" \
      "of the prefix"
    return
  fi
}

gazebo5_claim() {
  local mark
  mark=$(gazebo5_records "$1" | head -n 1)
  mkdir -p -- "${mark%/*}"
  echo "${gazebo5_mark_text}" >"${mark}"
}

gazebo5_empty() {
  local owner key records
  { read -r owner && read -r key; } < <(gazebo5_records "$1")
  records=${owner%/*}
  # The key first: an emptying cut short leaves no install to reuse.
  rm -f -- "${key}"
  find "$1" -mindepth 1 -maxdepth 1 ! -name "${records##*/}" \
    -exec rm -rf -- {} +
  if [ -d "${records}" ]; then
    find "${records}" -mindepth 1 -maxdepth 1 ! -name "${owner##*/}" \
      -exec rm -rf -- {} +
  fi
}

gazebo5_record() {
  local key files
  local -a entries=()
  { read -r _ && read -r key && read -r files; } \
    < <(gazebo5_records "$1")
  # cmake --install writes its manifest without a final line break: each
  # line is kept, the last one too.
  mapfile -t entries <"$2"
  printf '%s\n' "${entries[@]}" >"${files}"
  echo "$3" >"${key}"
}

gazebo5_complete() {
  local key files entry
  local -a entries=()
  { read -r _ && read -r key && read -r files; } \
    < <(gazebo5_records "$1")
  gazebo5_marked "$1" && [ -f "${key}" ] && [ -f "${files}" ] || return 1
  mapfile -t entries <"${files}"
  [ ${#entries[@]} -gt 0 ] || return 1
  for entry in "${entries[@]}"; do
    if [ ! -e "${entry}" ] && [ ! -L "${entry}" ]; then
      return 1
    fi
  done
}
