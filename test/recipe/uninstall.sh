#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# uninstall.sh PREFIX_SCRIPT SCRATCH: runs gazebo5_uninstall, the removal of
# an earlier install that scripts/gazebo5.sh makes before installing again
# (PREFIX_SCRIPT, scripts/gazebo5-prefix.sh), on fake prefixes under
# SCRATCH, one per case, each holding a manifest, the files it lists and
# files of someone else's. The listed files and the folders they leave
# empty must go; everything else must stay, and the prefix itself goes only
# when the script created it and nothing else is left in it. The paths
# have spaces in them.
set -euo pipefail
source "$1"
scratch=$2

failures=0
fail() {
  echo "FAIL: ${case_name}: $*" >&2
  failures=$((failures + 1))
}

# new_case NAME CREATED: an empty fake prefix for case NAME, and its
# records' paths; CREATED (yes/no) marks it as created by the script.
new_case() {
  case_name=$1
  root="${scratch}/${case_name} case"
  prefix="${root}/the prefix"
  rm -rf "${root}"
  mkdir -p "${prefix}/share"
  { read -r key && read -r manifest && read -r mark; } \
    < <(gazebo5_records "${prefix}")
  echo "a build key" >"${key}"
  if [ "$2" = yes ]; then
    : >"${mark}"
  fi
  : >"${manifest}"
}

# listed PATH...: files of the install, created and listed in the manifest;
# foreign PATH...: files of someone else's, created and not listed. Paths
# are relative to the prefix.
listed() {
  local path
  for path in "$@"; do
    mkdir -p "$(dirname "${prefix}/${path}")"
    echo installed >"${prefix}/${path}"
    echo "${prefix}/${path}" >>"${manifest}"
  done
}
foreign() {
  local path
  for path in "$@"; do
    mkdir -p "$(dirname "${prefix}/${path}")"
    echo "someone else's" >"${prefix}/${path}"
  done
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
    if [ ! -e "${path}" ]; then
      fail "${path#"${root}"/} should be kept"
    fi
  done
}

uninstall() {
  gazebo5_uninstall "${prefix}" || fail "gazebo5_uninstall failed"
}

# The script's own install, as gazebo5.sh makes it, beside files of
# someone else's in the same folders and in folders of their own.
install_tree=(
  lib/libignition-gazebo5.so.5.4.0
  lib/ign-gazebo-5/plugins/libignition-gazebo5-physics-system.so
  lib/cmake/ignition-gazebo5/ignition-gazebo5-config.cmake
  include/ignition/gazebo5/ignition/gazebo/Server.hh
  include/ignition/gazebo5/ignition/gazebo/components/Pose.hh
  share/ignition/ignition-gazebo5/worlds/shapes.sdf
)

new_case "foreign files" no
listed "${install_tree[@]}"
# A listed link, as the systems' unversioned names are.
ln -s libignition-gazebo5-physics-system.so \
  "${prefix}/lib/ign-gazebo-5/plugins/libignition-gazebo-physics-system.so"
echo "${prefix}/lib/ign-gazebo-5/plugins/libignition-gazebo-physics-system.so" \
  >>"${manifest}"
foreign lib/libforeign.so include/ignition/gazebo5/ignition/foreign.hh \
  lib/cmake/other/other-config.cmake
uninstall
for path in "${install_tree[@]}"; do
  gone "${prefix}/${path}"
done
gone "${prefix}/lib/ign-gazebo-5" "${prefix}/lib/cmake/ignition-gazebo5" \
  "${prefix}/include/ignition/gazebo5/ignition/gazebo" \
  "${prefix}/share" "${key}" "${manifest}"
kept "${prefix}/lib/libforeign.so" \
  "${prefix}/include/ignition/gazebo5/ignition/foreign.hh" \
  "${prefix}/lib/cmake/other/other-config.cmake"

# The prefix itself, by whether the script created it and whether
# anything of someone else's is left in it: kept or gone.
while read -r name created leftover outcome; do
  new_case "${name}" "${created}"
  listed "${install_tree[@]}"
  if [ "${leftover}" = yes ]; then
    foreign notes.txt
  fi
  uninstall
  "${outcome}" "${prefix}"
  gone "${key}" "${manifest}" "${mark}" "${prefix}/lib" "${prefix}/include"
  if [ "${leftover}" = yes ]; then
    kept "${prefix}/notes.txt"
  fi
done <<'EOF_CASES'
created-empty yes no gone
created-with-foreign-file yes yes kept
not-created-empty no no kept
not-created-with-foreign-file no yes kept
EOF_CASES

# Listed paths that leave the prefix: another folder, a way up out of it,
# and a sibling whose name begins with the prefix's.
new_case "outside paths" yes
mkdir -p "${root}/elsewhere" "${prefix}-sibling"
echo "someone else's" >"${root}/elsewhere/file"
echo "someone else's" >"${prefix}-sibling/file"
printf '%s\n' "${root}/elsewhere/file" "${prefix}/../elsewhere/file" \
  "${prefix}-sibling/file" >>"${manifest}"
uninstall
kept "${root}/elsewhere/file" "${prefix}-sibling/file"
gone "${prefix}"

# A listed link to a folder of someone else's goes; the folder stays whole.
new_case "link to a foreign folder" no
mkdir -p "${root}/theirs"
echo "someone else's" >"${root}/theirs/file"
mkdir -p "${prefix}/lib"
ln -s "${root}/theirs" "${prefix}/lib/theirs"
echo "${prefix}/lib/theirs" >>"${manifest}"
uninstall
gone "${prefix}/lib/theirs"
kept "${root}/theirs/file" "${prefix}"

# A listed file that is already gone does not stop the rest.
new_case "file already gone" no
listed "${install_tree[@]}"
rm "${prefix}/${install_tree[0]}"
uninstall
for path in "${install_tree[@]}"; do
  gone "${prefix}/${path}"
done

# Without a manifest nothing is removed, not even the other records.
new_case "no manifest" yes
listed "${install_tree[@]}"
rm "${manifest}"
uninstall
for path in "${install_tree[@]}"; do
  kept "${prefix}/${path}"
done
kept "${key}" "${mark}"

if [ "${failures}" -ne 0 ]; then
  echo "${failures} check(s) failed" >&2
  exit 1
fi
echo "every case passed"
