#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# deb.sh SOURCE WORK
#
# Builds the two Debian packages the way a release does, from a build of
# SOURCE configured for /usr, in WORK. Checks each one's file list, modes,
# control fields and control members, and runs lintian on each; then
# unpacks both into a scratch root, checks the soname and the search path
# of the unpacked library, and builds and runs the consumer example against
# the unpacked tree with CMake and with pkg-config.
set -euo pipefail
source_dir=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

# join_path ENTRY...: the entries as one colon-separated search path.
join_path() {
  local IFS=:
  echo "$*"
}

# field DEB NAME: the control field NAME of package DEB.
field() {
  dpkg-deb -f "$1" "$2"
}

rm -rf "$work"
mkdir -p "$work"
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DECMSINGLETON_BUILD_TESTS=OFF \
  -DECMSINGLETON_BUILD_DEMO=OFF -DECMSINGLETON_BUILD_BENCHMARKS=OFF
cmake --build "$work/build" -j 1
(cd "$work/build" && cpack -G DEB)

declare -A debs
for deb in "$work"/build/*.deb; do
  debs[$(field "$deb" Package)]=$deb
done
[ ${#debs[@]} -eq 2 ] && [ -n "${debs[libecmsingleton]:-}" ] \
  && [ -n "${debs[libecmsingleton-dev]:-}" ] \
  || fail "expected libecmsingleton and libecmsingleton-dev, found:" \
    "$(ls "$work"/build/*.deb)"
runtime=${debs[libecmsingleton]}
development=${debs[libecmsingleton-dev]}

libdir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake_dir=$libdir/cmake/ECMSingleton

# The files of each package, directories aside: all of these, nothing else.
expected_runtime=$(sort <<EOF_FILES
./$libdir/libECMSingleton.so
./usr/share/doc/libecmsingleton/changelog.Debian.gz
./usr/share/doc/libecmsingleton/copyright
./usr/share/lintian/overrides/libecmsingleton
EOF_FILES
)
expected_development=$(sort <<EOF_FILES
./usr/include/travine/plugins/gazebo/ECMSingleton.hh
./$libdir/pkgconfig/ECMSingleton.pc
./$cmake_dir/ECMSingletonConfig.cmake
./$cmake_dir/ECMSingletonConfigVersion.cmake
./$cmake_dir/ECMSingletonTargets.cmake
./$cmake_dir/ECMSingletonTargets-release.cmake
./usr/share/doc/libecmsingleton-dev/changelog.Debian.gz
./usr/share/doc/libecmsingleton-dev/copyright
EOF_FILES
)
for package in runtime development; do
  deb=${!package}
  expected=expected_$package
  listing=$(dpkg-deb -c "$deb")
  same_list "files of $(basename "$deb")" "${!expected}" \
    "$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)"
  # Files are 0644, the library included; directories 0755.
  modes=$(awk '{ print substr($1, 1, 1), $1 }' <<<"$listing" | sort -u)
  same_list "modes in $(basename "$deb")" \
    $'- -rw-r--r--\nd drwxr-xr-x' "$modes"
done

# The library package updates the loader's cache through dpkg's ldconfig
# trigger: no maintainer scripts.
same_list "control members of $(basename "$runtime")" \
  $'./control\n./md5sums\n./triggers' \
  "$(dpkg-deb --ctrl-tarfile "$runtime" | tar -t | grep -v '/$' | sort)"
same_list "control members of $(basename "$development")" \
  $'./control\n./md5sums' \
  "$(dpkg-deb --ctrl-tarfile "$development" | tar -t | grep -v '/$' | sort)"
triggers=$(dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./triggers)
[ "$triggers" = "activate-noawait ldconfig" ] \
  || fail "the triggers file is '$triggers'"

[ "$(field "$runtime" Section)" = libs ] \
  || fail "libecmsingleton is in section $(field "$runtime" Section)"
[ "$(field "$development" Section)" = libdevel ] \
  || fail "libecmsingleton-dev is in section $(field "$development" Section)"
depends=$(field "$runtime" Depends)
echo "libecmsingleton Depends: $depends"
[[ $depends == *libignition-common4-4* ]] \
  || fail "libecmsingleton's Depends lacks Ignition Common 4: $depends"
version=$(field "$runtime" Version)
[ "$(field "$development" Version)" = "$version" ] \
  || fail "the packages' versions differ"
[ "$(field "$development" Depends)" = "libecmsingleton (= $version)" ] \
  || fail "libecmsingleton-dev's Depends is '$(field "$development" Depends)'"

# Lintian looks at each package on its own: errors and warnings fail.
for deb in "$runtime" "$development"; do
  echo "lintian $(basename "$deb"):"
  lintian --info --display-info --pedantic --fail-on error,warning "$deb" \
    || fail "lintian reports errors or warnings on $(basename "$deb")"
done

root=$work/root
dpkg -x "$runtime" "$root"
dpkg -x "$development" "$root"
dynamic=$(readelf -d "$root/$libdir/libECMSingleton.so")
soname=$(sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p' <<<"$dynamic")
runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p' <<<"$dynamic")
[ "$soname" = libECMSingleton.so ] || fail "soname is '$soname'"
expected_runpath=$(join_path "\$ORIGIN/" "\$ORIGIN/../../" "\$ORIGIN/lib" \
  "\$ORIGIN/../../lib" "\$ORIGIN/../lib" "\$ORIGIN/travine/plugins" \
  "\$ORIGIN/lib/travine/plugins" "\$ORIGIN/../../lib/travine/plugins" \
  "\$ORIGIN/../lib/travine/plugins" "\$ORIGIN/../" "\$ORIGIN/../../../" \
  "\$ORIGIN/../travine/bindings" "\$ORIGIN/../../../travine/bindings" \
  "\$ORIGIN/travine/bindings" "/$libdir")
[ "$runpath" = "$expected_runpath" ] \
  || fail "RUNPATH is '$runpath', not '$expected_runpath'"

for mode in cmake pkg-config; do
  bash "$here/consumer.sh" "$mode" "$root/usr" "$root/$libdir" \
    "$work/consumer-$mode"
done
echo "Both packages are complete and lintian-clean, the library's dynamic" \
  "section is right and the consumer example builds and runs against" \
  "their unpacked tree."
