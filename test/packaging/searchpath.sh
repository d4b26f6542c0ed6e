#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# searchpath.sh SOURCE WORK [GAZEBO_DIR]: configures SOURCE, the library
# alone, for install prefixes in WORK and in the system's folders, and
# checks that configure warns, naming the element of the library's search
# path and the folder it reaches, exactly when that folder is one that
# other users can write: a sticky world-writable folder (as /tmp is) or a
# world-writable one, one or two levels above the library's folder, or
# the library's folder itself. /usr and /usr/local get no warning. With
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
mkdir -p "${work}/shared" "${work}/open" "${work}/private"
chmod 1777 "${work}/shared"
chmod 0777 "${work}/open"
chmod 0755 "${work}/private"
mkdir -p "${work}/libopen/lib"
chmod 0777 "${work}/libopen/lib"
find_gazebo=(-DCMAKE_DISABLE_FIND_PACKAGE_ignition-gazebo5=ON)
if [ -n "${gazebo_dir}" ]; then
  find_gazebo=(-Dignition-gazebo5_DIR="${gazebo_dir}")
fi

failures=0
# Each case: PREFIX, and the line that names the element and the folder,
# or "none" for no warning. W is WORK. A case marked "provider:" names an
# element of the provider's search path, checked only with GAZEBO_DIR.
while IFS='|' read -r prefix expected; do
  case "${prefix}" in
    provider:*) [ -n "${gazebo_dir}" ] || continue; prefix=${prefix#provider:} ;;
  esac
  prefix=${prefix//W/${work}}
  expected=${expected//W/${work}}
  output=$(cmake -S "${source_dir}" -B "${work}/build" \
    -DCMAKE_INSTALL_PREFIX="${prefix}" "${find_gazebo[@]}" 2>&1) \
    || fail "configure for ${prefix} failed:"$'\n'"${output}"
  if [ "${expected}" = none ]; then
    if grep -q "other users can write" <<<"${output}"; then
      echo "FAIL: a warning for ${prefix}:"$'\n'"${output}" >&2
      failures=$((failures + 1))
    fi
  elif ! grep -qxF "    ${expected}" <<<"${output}"; then
    echo "FAIL: no '${expected}' for ${prefix}:"$'\n'"${output}" >&2
    failures=$((failures + 1))
  fi
done <<'EOF_CASES'
W/shared/x|$ORIGIN/../../ reaches W/shared (mode 1777)
W/shared/ws/install|$ORIGIN/../../../ reaches W/shared (mode 1777)
W/shared/ws/install|$ORIGIN/../../../travine/bindings reaches W/shared (mode 1777)
W/open/x|$ORIGIN/../../ reaches W/open (mode 777)
W/private/x|none
/usr|none
/usr/local|none
W/libopen|$ORIGIN/ reaches W/libopen/lib (mode 777)
provider:W/libopen|$ORIGIN/../.. reaches W/libopen/lib (mode 777)
provider:W/libopen|W/libopen/lib reaches W/libopen/lib (mode 777)
EOF_CASES
[ "${failures}" -eq 0 ] || fail "${failures} case(s) failed"
echo "every case passed"
