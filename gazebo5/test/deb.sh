#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# deb.sh README DEB SCRATCH: the Debian package that build.sh --deb makes
# (DEB), as gazebo5/README.md (README) describes it: its metadata and
# contents (dpkg-deb), its lintian run with only the overrides that the
# README names, and an install and removal with dpkg and apt in a private
# mount namespace, where /usr, /etc and /var are overlays whose changes go
# to SCRATCH, so that the machine's own folders and dpkg's database are
# untouched: a package owning one of its files first makes dpkg refuse
# it, and the removal leaves nothing of it.
set -euo pipefail
# The helpers of the registry's packaging tests: fail, needs, same_list.
# shellcheck disable=SC1091 # the registry's test helpers
source "$(dirname "$0")/../../test/packaging/checks.sh"

# inside DEB SCRATCH: the install and the removal, in the namespace.
inside() {
  local deb=$1 scratch=$2 folder package=ignition-gazebo5-core
  for folder in usr etc var; do
    mkdir -p "${scratch}/${folder}/upper" "${scratch}/${folder}/work"
    mount -t overlay overlay -o "lowerdir=/${folder},upperdir=${scratch}/${folder}/upper,workdir=${scratch}/${folder}/work" "/${folder}"
  done
  export DEBIAN_FRONTEND=noninteractive
  local worlds=/usr/share/ignition/ignition-gazebo5/worlds
  local multiarch
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

  # Someone else's package holding one of its files: dpkg refuses to
  # overwrite it.
  mkdir -p "${scratch}/other/DEBIAN" "${scratch}/other${worlds}"
  echo "someone else's" >"${scratch}/other${worlds}/shapes.sdf"
  printf '%s\n' "Package: other-worlds" "Version: 1" "Architecture: all" \
    "Maintainer: Someone <someone@example.invalid>" \
    "Description: worlds of someone else's" " A test package." \
    >"${scratch}/other/DEBIAN/control"
  dpkg-deb --root-owner-group -b "${scratch}/other" "${scratch}/other.deb" \
    >/dev/null
  dpkg -i "${scratch}/other.deb" >/dev/null
  if dpkg -i "${deb}" >"${scratch}/refused.log" 2>&1; then
    fail "dpkg installed the package over another package's file"
  fi
  grep -q "trying to overwrite '${worlds}/shapes.sdf'" "${scratch}/refused.log" \
    || fail "dpkg failed otherwise: $(cat "${scratch}/refused.log")"
  [ "$(cat "${worlds}/shapes.sdf")" = "someone else's" ] \
    || fail "the other package's file was overwritten"
  dpkg --purge other-worlds >/dev/null

  apt-get install -y -q --no-install-recommends "${deb}" \
    >"${scratch}/install.log" 2>&1 \
    || fail "apt-get cannot install it: $(tail -n 20 "${scratch}/install.log")"
  [ -f "/usr/lib/${multiarch}/libignition-gazebo5.so.5.4.0" ] \
    || fail "no core library in /usr/lib/${multiarch}"
  ldconfig -p >"${scratch}/ldconfig.txt"
  grep -q "libignition-gazebo5.so.5 " "${scratch}/ldconfig.txt" \
    || fail "the loader's cache does not hold the core (no ldconfig trigger run)"
  [ "$(PKG_CONFIG_PATH="" pkg-config --modversion ignition-gazebo5)" \
    = 5.4.0+debian12 ] || fail "pkg-config does not find version 5.4.0+debian12"
  dpkg -L "${package}" | sort >"${scratch}/owned.txt"

  apt-get remove -y -q "${package}" >"${scratch}/remove.log" 2>&1 \
    || fail "apt-get cannot remove it: $(tail -n 20 "${scratch}/remove.log")"
  if dpkg-query -W -f '${Status}' "${package}" 2>/dev/null | grep -q installed; then
    fail "dpkg still lists the package after its removal"
  fi
  # Of what it owned, only folders that other packages own too remain.
  local path left=()
  while IFS= read -r path; do
    [ "${path}" != /. ] || continue
    if [ -L "${path}" ] || [ -e "${path}" ] && { [ ! -d "${path}" ] \
        || ! dpkg-query -S "${path}" >/dev/null 2>&1; }; then
      left+=("${path}")
    fi
  done <"${scratch}/owned.txt"
  [ ${#left[@]} -eq 0 ] || fail "the removal left: ${left[*]}"
  # What the install and removal changed in /usr: folders only (an overlay
  # copies a folder up when something in it changes), no file.
  left=()
  mapfile -t left < <(find "${scratch}/usr/upper" ! -type d ! -type c)
  [ ${#left[@]} -eq 0 ] || fail "files left in /usr: ${left[*]}"
}

if [ "${1:-}" = --inside ]; then
  inside "$2" "$3"
  exit 0
fi

readme=$1 deb=$2 scratch=$(realpath -m "$3")
needs dpkg-deb lintian dpkg-architecture pkg-config
rm -rf "${scratch}"
mkdir -p "${scratch}"

# The metadata.
field() {
  dpkg-deb -f "${deb}" "$1"
}
[ "$(field Package)" = ignition-gazebo5-core ] \
  || fail "the package is named '$(field Package)'"
[ "$(field Version)" = 5.4.0+debian12 ] \
  || fail "the package's version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] \
  || fail "the package's architecture is '$(field Architecture)'"
for dependency in libignition-physics-dev libsdformat-dev libstdc++6; do
  [[ ", $(field Depends)," == *", ${dependency}"[\ ,]* ]] \
    || fail "the package does not depend on ${dependency}: $(field Depends)"
done
[[ $(field Conflicts) == *libignition-gazebo5-dev* ]] \
  || fail "the package does not conflict with the simulator's own packages"
# An ldconfig trigger and the shlibs file; no maintainer script.
same_list "control members" "$(printf '%s\n' control md5sums shlibs triggers)" \
  "$(dpkg-deb --ctrl-tarfile "${deb}" | tar -t | sed 's|^\./||' | grep . \
    | LC_ALL=C sort)"

# The contents: everything under /usr, the files the README names there.
dpkg-deb -c "${deb}" | awk '{ print $6 }' | sed 's|^\.||' >"${scratch}/contents.txt"
outside=$(grep -v '^/usr/' "${scratch}/contents.txt" | grep -vx / || true)
[ -z "${outside}" ] || fail "files outside /usr: ${outside}"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=/usr/lib/${multiarch}
plugins=${lib}/ign-gazebo-5/plugins
for path in ${lib}/libignition-gazebo5.so.5.4.0 ${lib}/libignition-gazebo5.so.5 \
    ${lib}/libignition-gazebo5.so ${lib}/pkgconfig/ignition-gazebo5.pc \
    ${lib}/cmake/ignition-gazebo5/ignition-gazebo5-config.cmake \
    /usr/include/ignition/gazebo5/ignition/gazebo.hh \
    /usr/include/ignition/gazebo5/ignition/gazebo/components.hh \
    /usr/include/ignition/gazebo5/ignition/gazebo/Server.hh \
    /usr/share/ignition/ignition-gazebo5/server.config \
    /usr/share/ignition/ignition-gazebo5/worlds/shapes.sdf \
    /usr/share/doc/ignition-gazebo5-core/copyright \
    /usr/share/doc/ignition-gazebo5-core/changelog.gz \
    /usr/share/lintian/overrides/ignition-gazebo5-core; do
  grep -qx "${path}" "${scratch}/contents.txt" || fail "no ${path} in the package"
done
for system in physics user-commands scene-broadcaster log; do
  for name in libignition-gazebo5-${system}-system.so \
      libignition-gazebo-${system}-system.so; do
    grep -qx "${plugins}/${name}" "${scratch}/contents.txt" \
      || fail "no ${plugins}/${name} in the package"
  done
done

# lintian, with the package's overrides, each of which the README names.
dpkg-deb -x "${deb}" "${scratch}/extracted"
while read -r tag; do
  grep -qF "\`${tag}\`" "${readme}" \
    || fail "the override of ${tag} is not explained in ${readme}"
done < <(grep -v '^#' "${scratch}/extracted/usr/share/lintian/overrides/ignition-gazebo5-core" \
  | awk 'NF { print $2 }')
echo "lintian $(basename "${deb}"):"
lintian --info --pedantic --fail-on error,warning "${deb}" \
  || fail "lintian reports errors or warnings"

# The install and the removal, where a private mount namespace can be had.
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
  echo "SKIPPED: the install and removal need root and a mount namespace"
  exit 77
fi
status_before=$(sha256sum /var/lib/dpkg/status)
unshare --mount --propagation private bash "$0" --inside "${deb}" "${scratch}/root"
[ "$(sha256sum /var/lib/dpkg/status)" = "${status_before}" ] \
  || fail "dpkg's own database changed"
[ ! -e "${lib}/libignition-gazebo5.so.5.4.0" ] \
  || fail "the machine's ${lib} holds the core"
echo "The package is complete and lintian-clean, and dpkg and apt install and remove it"
