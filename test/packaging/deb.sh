#!/usr/bin/env bash
# deb.sh SOURCE WORK
#
# Builds the Debian package the way a release does, from a build of SOURCE
# configured for /usr, in WORK; checks its file list and its run-time
# dependencies, unpacks it into a scratch root, checks the soname and the
# search path of the unpacked library, and builds and runs the consumer
# example against the unpacked tree with CMake and with pkg-config.
set -euo pipefail
source_dir=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)

# fail MESSAGE...: report a failed check and stop.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# join_path ENTRY...: the entries as one colon-separated search path.
join_path() {
  local IFS=:
  echo "$*"
}

rm -rf "$work"
mkdir -p "$work"
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
  -DECMSINGLETON_BUILD_DEMO=OFF -DECMSINGLETON_BUILD_BENCHMARKS=OFF
cmake --build "$work/build" -j 1
(cd "$work/build" && cpack -G DEB)
debs=("$work"/build/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

libdir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake_dir=$libdir/cmake/ECMSingleton

# The files of the package, directories aside: all of these, nothing else.
expected_files=$(sort <<EOF_FILES
./usr/include/travine/plugins/gazebo/ECMSingleton.hh
./$libdir/libECMSingleton.so
./$libdir/pkgconfig/ECMSingleton.pc
./$cmake_dir/ECMSingletonConfig.cmake
./$cmake_dir/ECMSingletonConfigVersion.cmake
./$cmake_dir/ECMSingletonTargets.cmake
./$cmake_dir/ECMSingletonTargets-release.cmake
EOF_FILES
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$files" != "$expected_files" ]; then
  fail "package files differ from the expected ones (< expected, > found):" \
    $'\n'"$(diff <(echo "$expected_files") <(echo "$files"))"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libignition-common4-4* ]] \
  || fail "Depends lacks Ignition Common 4: $depends"

root=$work/root
dpkg -x "$deb" "$root"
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
echo "The package is complete, its library's dynamic section is right and" \
  "the consumer example builds and runs against its unpacked tree."
