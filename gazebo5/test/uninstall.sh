#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# uninstall.sh PREFIX_SCRIPT SCRATCH: installs into fake prefixes under
# SCRATCH, one per case, as build.sh does (PREFIX_SCRIPT, the recipe's
# prefix.sh: a snapshot of the prefix, the files written,
# then the records), beside files and folders of someone else's, then runs
# gazebo5_uninstall, the removal that the script makes before installing
# again. The listed files and the folders the install created must go;
# everything else must stay, what lies beyond a link in the prefix above
# all. The paths have spaces in them.
set -euo pipefail
# shellcheck disable=SC1090 # the script under test
source "$1"
scratch=$(realpath -m "$2")

failures=0
fail() {
  echo "FAIL: ${case_name}: $*" >&2
  failures=$((failures + 1))
}

# new_case NAME EXISTS: the fake prefix of case NAME, with its records'
# paths; it exists before the install when EXISTS is yes.
new_case() {
  case_name=$1
  root="${scratch}/${case_name} case"
  prefix="${root}/the prefix"
  rm -rf "${root}"
  mkdir -p "${root}"
  if [ "$2" = yes ]; then
    mkdir "${prefix}"
  fi
  { read -r key && read -r manifest && read -r folders; } \
    < <(gazebo5_records "${prefix}")
}

# foreign PATH...: files of someone else's, made before the install; a
# PATH ending in / is an empty folder. Paths are relative to the prefix.
foreign() {
  local path file
  for path in "$@"; do
    file=${prefix}/${path}
    mkdir -p "${file%/*}"
    case ${path} in
      */) mkdir -p "${prefix}/${path}" ;;
      *) echo "someone else's" >"${prefix}/${path}" ;;
    esac
  done
}

# install PATH...: the script's install of these files, as cmake --install
# writes them and build.sh then records them; PATH=TARGET is a link to
# TARGET. What the records say goes to record.log.
install() {
  local path file
  gazebo5_snapshot "${prefix}" "${root}/snapshot"
  : >"${root}/install_manifest.txt"
  for path in "$@"; do
    file=${prefix}/${path%%=*}
    mkdir -p "${file%/*}"
    case ${path} in
      *=*) ln -sfn "${path#*=}" "${file}" ;;
      *) echo installed >"${file}" ;;
    esac
    echo "${file}" >>"${root}/install_manifest.txt"
  done
  gazebo5_record "${prefix}" "${root}/snapshot" \
    "${root}/install_manifest.txt" 2>"${root}/record.log"
  echo "a build key" >"${key}"
}

# gone PATH...: none of them exists; kept PATH...: each exists. Paths are
# absolute.
gone() {
  local path
  for path in "$@"; do
    if [ -e "${path}" ] || [ -L "${path}" ]; then
      fail "${path#"${root}"/} should be gone"
    fi
  done
}
kept() {
  local path
  for path in "$@"; do
    if [ ! -e "${path}" ] && [ ! -L "${path}" ]; then
      fail "${path#"${root}"/} should be kept"
    fi
  done
}

uninstall() {
  gazebo5_uninstall "${1:-${prefix}}" || fail "gazebo5_uninstall failed"
}

# The script's own install, as build.sh makes it, a link among its files
# (as the systems' unversioned names are).
plugins=lib/ign-gazebo-5/plugins
physics=libignition-gazebo5-physics-system.so
install_tree=(
  lib/libignition-gazebo5.so.5.4.0
  "${plugins}/${physics}"
  "${plugins}/libignition-gazebo-physics-system.so=${physics}"
  lib/cmake/ignition-gazebo5/ignition-gazebo5-config.cmake
  include/ignition/gazebo5/ignition/gazebo/Server.hh
  include/ignition/gazebo5/ignition/gazebo/components/Pose.hh
  share/ignition/ignition-gazebo5/worlds/shapes.sdf
)
gone_tree() {
  local path
  for path in "${install_tree[@]}"; do
    gone "${prefix}/${path%%=*}"
  done
}

# Into a prefix that holds files of someone else's in the same folders and
# in folders of their own, and an empty folder of its own (as Debian's
# /usr/local/include is): the install's files and the folders it created
# go, all of theirs stay; the files it replaced are named.
new_case "foreign files" yes
foreign lib/libforeign.so include/ignition/gazebo5/ignition/foreign.hh \
  lib/cmake/other/other-config.cmake include/ lib/cmake/empty/ \
  lib/libignition-gazebo5.so.5.4.0
install "${install_tree[@]}"
grep -qF "${prefix}/lib/libignition-gazebo5.so.5.4.0" "${root}/record.log" \
  || fail "the replaced file is not named: $(cat "${root}/record.log")"
if [ "$(grep -c "^  /" "${root}/record.log")" != 1 ]; then
  fail "files named as replaced that were not there:" \
    "$(cat "${root}/record.log")"
fi
gazebo5_complete "${prefix}" || fail "a whole install is not complete"
uninstall
gone_tree
gone "${prefix}/lib/ign-gazebo-5" "${prefix}/lib/cmake/ignition-gazebo5" \
  "${prefix}/include/ignition/gazebo5/ignition/gazebo" \
  "${prefix}/share" "${key}" "${manifest}" "${folders}"
kept "${prefix}/lib/libforeign.so" \
  "${prefix}/include/ignition/gazebo5/ignition/foreign.hh" \
  "${prefix}/lib/cmake/other/other-config.cmake" "${prefix}/include" \
  "${prefix}/lib/cmake/empty"

# The prefix itself, by whether it existed before the install and whether
# anything of someone else's is left in it afterwards: kept or gone.
while read -r name existed leftover outcome; do
  new_case "${name}" "${existed}"
  install "${install_tree[@]}"
  if [ "${leftover}" = yes ]; then
    echo "someone else's" >"${prefix}/notes.txt"
  fi
  uninstall
  "${outcome}" "${prefix}"
  gone "${key}" "${manifest}" "${folders}" "${prefix}/lib" "${prefix}/include"
  if [ "${leftover}" = yes ]; then
    kept "${prefix}/notes.txt"
  fi
done <<'EOF_CASES'
created-empty no no gone
created-with-foreign-file no yes kept
existing-empty yes no kept
existing-with-foreign-file yes yes kept
EOF_CASES

# The prefix as it may be spelled: each spelling names the same install,
# which goes whole.
while read -r name spelling; do
  new_case "${name}" no
  install "${install_tree[@]}"
  uninstall "${spelling//PREFIX/${prefix}}"
  gone "${prefix}"
done <<'EOF_CASES'
trailing-slash PREFIX/
dot PREFIX/./
dot-dot PREFIX/lib/..
double-slash PREFIX//
EOF_CASES
new_case "through a link" no
install "${install_tree[@]}"
ln -s "the prefix" "${root}/link"
uninstall "${root}/link"
gone "${prefix}"

# A folder of the install replaced by a link to a folder of someone else's
# that holds a listed path: the removal does not follow the link, so their
# files and folders stay, an empty one too, and so does the link. At each
# depth.
while read -r name folder; do
  new_case "${name}" no
  install "${install_tree[@]}"
  mkdir -p "${root}/theirs/ignition/gazebo5/ignition/gazebo/components"
  echo "someone else's" \
    >"${root}/theirs/ignition/gazebo5/ignition/gazebo/Server.hh"
  rm -rf "${prefix:?}/${folder}"
  ln -s "${root}/theirs${folder#include}" "${prefix}/${folder}"
  uninstall
  kept "${root}/theirs/ignition/gazebo5/ignition/gazebo/Server.hh" \
    "${root}/theirs/ignition/gazebo5/ignition/gazebo/components" \
    "${prefix}/${folder}"
  gone "${prefix}/lib" "${prefix}/share"
done <<'EOF_CASES'
linked-include include
linked-subfolder include/ignition/gazebo5
linked-last-folder include/ignition/gazebo5/ignition/gazebo
EOF_CASES

# Listed paths that leave the prefix: another folder, a way up out of it,
# and a sibling whose name begins with the prefix's; files and empty
# folders.
new_case "outside paths" no
install "${install_tree[@]}"
mkdir -p "${root}/elsewhere/empty" "${prefix}-sibling/empty"
echo "someone else's" >"${root}/elsewhere/file"
echo "someone else's" >"${prefix}-sibling/file"
printf '%s\n' "${root}/elsewhere/file" "${prefix}/../elsewhere/file" \
  "${prefix}-sibling/file" >>"${manifest}"
printf '%s\n' "${root}/elsewhere/empty" "${prefix}/../elsewhere/empty" \
  "${prefix}-sibling/empty" >>"${folders}"
uninstall
kept "${root}/elsewhere/file" "${prefix}-sibling/file" \
  "${root}/elsewhere/empty" "${prefix}-sibling/empty"
gone "${prefix}"

# A listed link to a folder of someone else's goes; the folder stays whole.
new_case "link to a foreign folder" yes
mkdir -p "${root}/theirs"
echo "someone else's" >"${root}/theirs/file"
install "${install_tree[@]}" "lib/theirs=${root}/theirs"
uninstall
gone "${prefix}/lib/theirs"
kept "${root}/theirs/file" "${prefix}"

# A removal cut short after its first step leaves no build key, so the
# install is not reused, and the next removal takes the rest.
new_case "cut short" no
install "${install_tree[@]}"
{
  (
    # shellcheck disable=SC2317 # called by gazebo5_uninstall
    rm() {
      command rm "$@"
      kill -KILL "${BASHPID}"
    }
    gazebo5_uninstall "${prefix}"
  ) || true
} 2>/dev/null
gone "${key}"
kept "${manifest}" "${prefix}/${install_tree[0]}"
if gazebo5_complete "${prefix}"; then
  fail "an install without its key is complete"
fi
uninstall
gone "${prefix}"

# An install cut short, then made whole by the next one: what the first
# wrote is the script's, not named as replaced, and its folders go with
# the rest.
new_case "install cut short" no
gazebo5_snapshot "${prefix}" "${root}/snapshot"
mkdir -p "${prefix}/include/ignition/gazebo5/ignition/gazebo"
echo installed >"${prefix}/include/ignition/gazebo5/ignition/gazebo/Server.hh"
install "${install_tree[@]}"
if [ -s "${root}/record.log" ]; then
  fail "files named as replaced: $(cat "${root}/record.log")"
fi
uninstall
gone "${prefix}" "${root}/snapshot"

# An install with a listed file missing is not complete; the removal takes
# the rest.
new_case "file already gone" no
install "${install_tree[@]}"
rm "${prefix}/${install_tree[0]}"
if gazebo5_complete "${prefix}"; then
  fail "an install with a file missing is complete"
fi
uninstall
gone "${prefix}"

# An earlier recipe's install, without the list of the folders it created:
# its files go, every folder stays.
new_case "no folder list" yes
install "${install_tree[@]}"
rm "${folders}"
uninstall
gone_tree
gone "${key}" "${manifest}"
kept "${prefix}/lib/ign-gazebo-5/plugins" "${prefix}/share"

# Without a manifest nothing is removed, not even the other records.
new_case "no manifest" no
install "${install_tree[@]}"
rm "${manifest}"
uninstall
for path in "${install_tree[@]}"; do
  kept "${prefix}/${path%%=*}"
done
kept "${key}" "${folders}"

if [ "${failures}" -ne 0 ]; then
  echo "${failures} check(s) failed" >&2
  exit 1
fi
echo "every case passed"
