#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# searchpath.sh SOURCE WORK [GAZEBO_DIR]: configures SOURCE, the library
# alone, for install prefixes in WORK and in the system's folders, and
# installs its build into others (cmake --install, with and without
# --prefix), and checks that each warns, naming the element of the
# library's search path and the folder it reaches, exactly when that
# folder is one that other users can write: a sticky world-writable folder
# (as /tmp is), a world-writable one or a group-writable one, one or two
# levels above the library's folder, or the library's folder itself.
# /usr and /usr/local get no warning, nor does a staging folder (DESTDIR)
# under a shared one, since the files are meant for the prefix. With
# GAZEBO_DIR, the simulator's package folder, the ECMProvider system is
# configured too, and the elements of its search path, the absolute one
# among them, are checked alike.
set -euo pipefail
source "$(dirname "$0")/checks.sh"
source_dir=$1
work=$(realpath -m "$2")
gazebo_dir=${3:-}
needs cmake stat

rm -rf "${work}"
mkdir -p "${work}/shared" "${work}/open" "${work}/group" "${work}/private"
chmod 1777 "${work}/shared"
chmod 0777 "${work}/open"
chmod 0775 "${work}/group"
chmod 0755 "${work}/private"
mkdir -p "${work}/libopen/lib"
chmod 0777 "${work}/libopen/lib"
group=$(stat -c %G "${work}/group")
without_gazebo=(-DCMAKE_DISABLE_FIND_PACKAGE_ignition-gazebo5=ON)
find_gazebo=("${without_gazebo[@]}")
if [ -n "${gazebo_dir}" ]; then
  find_gazebo=(-Dignition-gazebo5_DIR="${gazebo_dir}")
fi

# configure BUILD PREFIX OPTION...: configures BUILD for PREFIX; prints
# its output.
configure() {
  cmake -S "${source_dir}" -B "$1" -DCMAKE_INSTALL_PREFIX="$2" \
    "${@:3}" 2>&1 \
    || fail "configure for $2 failed"
}

# built BUILD PREFIX: BUILD configured for PREFIX, the library alone, and
# built.
built() {
  configure "$1" "$2" "${without_gazebo[@]}" >/dev/null
  cmake --build "$1" --target ECMSingleton >/dev/null \
    || fail "the library does not build"
}

failures=0
# Each case: WHEN|PREFIX|EXPECTED. WHEN is "configure" (for PREFIX),
# "provider" (the same, for an element of the provider's search path,
# checked only with GAZEBO_DIR), "install" (cmake --install --prefix
# PREFIX of a build configured for a private prefix),
# "install-configured" (cmake --install of a build configured for PREFIX,
# its configure's output left out) or "install-staged" (as "install", into
# the staging folder W/shared/stage named by DESTDIR). EXPECTED is the
# line that names the element and the folder, or "none" for no warning. W
# is WORK, GROUP the group of W/group.
while IFS='|' read -r when prefix expected; do
  prefix=${prefix//W/${work}}
  expected=${expected//W/${work}}
  expected=${expected//GROUP/${group}}
  case ${when} in
    configure | provider)
      [ "${when}" = configure ] || [ -n "${gazebo_dir}" ] || continue
      output=$(configure "${work}/configured" "${prefix}" "${find_gazebo[@]}")
      ;;
    install | install-staged)
      [ -d "${work}/built" ] || built "${work}/built" "${work}/private/built"
      destdir=""
      [ "${when}" = install ] || destdir=${work}/shared/stage
      output=$(DESTDIR=${destdir} cmake --install "${work}/built" \
        --prefix "${prefix}" 2>&1) || fail "install into ${prefix} failed"
      ;;
    install-configured)
      built "${work}/built-for-prefix" "${prefix}"
      output=$(cmake --install "${work}/built-for-prefix" 2>&1) \
        || fail "install into ${prefix} failed"
      ;;
  esac
  if [ "${expected}" = none ]; then
    if grep -q "other users can write" <<<"${output}"; then
      echo "FAIL: ${when}: a warning for ${prefix}:"$'\n'"${output}" >&2
      failures=$((failures + 1))
    fi
  elif ! grep -qxF "    ${expected}" <<<"${output}"; then
    echo "FAIL: ${when}: no '${expected}' for ${prefix}:"$'\n'"${output}" >&2
    failures=$((failures + 1))
  fi
done <<'EOF_CASES'
configure|W/shared/x|$ORIGIN/../../ reaches W/shared (mode 1777)
configure|W/shared/ws/install|$ORIGIN/../../../ reaches W/shared (mode 1777)
configure|W/shared/ws/install|$ORIGIN/../../../travine/bindings reaches W/shared (mode 1777)
configure|W/open/x|$ORIGIN/../../ reaches W/open (mode 777)
configure|W/group/x|$ORIGIN/../../ reaches W/group (mode 775, writable by group GROUP)
configure|W/private/x|none
configure|/usr|none
configure|/usr/local|none
configure|W/libopen|$ORIGIN/ reaches W/libopen/lib (mode 777)
provider|W/libopen|$ORIGIN/../.. reaches W/libopen/lib (mode 777)
provider|W/libopen|W/libopen/lib reaches W/libopen/lib (mode 777)
install|W/shared/x|$ORIGIN/../../ reaches W/shared (mode 1777)
install|W/shared/ws/install|$ORIGIN/../../../travine/bindings reaches W/shared (mode 1777)
install|W/open/x|$ORIGIN/../../ reaches W/open (mode 777)
install|W/group/x|$ORIGIN/../../ reaches W/group (mode 775, writable by group GROUP)
install|W/libopen|$ORIGIN/ reaches W/libopen/lib (mode 777)
install|W/private/x|none
install-staged|W/private/x|none
install-configured|W/shared/y|$ORIGIN/../../ reaches W/shared (mode 1777)
EOF_CASES
[ "${failures}" -eq 0 ] || fail "${failures} case(s) failed"
echo "every case passed"
