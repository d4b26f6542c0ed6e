#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# deb.sh SOURCE WORK
#
# Builds the two Debian packages the way a release does, from a build of
# SOURCE configured for /usr with Debian's build flags, in WORK. Checks the
# library's compile and link lines and the hardening they leave in the
# binary; each package's file list, modes, control fields and control
# members; the symbols file against the library's exports; and lintian on
# both packages in one run, as an upload's .changes is checked. Then
# unpacks both into a scratch root, the library package with its control
# files, checks the soname and the search path of the unpacked library,
# checks that the pkg-config file names no provider folder, builds and runs
# the consumer example against the unpacked tree with CMake and with
# pkg-config, and checks that dpkg-shlibdeps gives the example's
# plugin a dependency on libecmsingleton. Last, no ELF file of the build,
# of the unpacked packages or of the example's builds may have a search path
# element read against the working folder. Skipped when a tool is missing.
set -euo pipefail
source_dir=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
needs cmake cpack dpkg-deb dpkg-architecture dpkg-buildflags \
  dpkg-gensymbols dpkg-shlibdeps lintian readelf pkg-config make

# join_path ENTRY...: the entries as one colon-separated search path.
join_path() {
  local IFS=:
  echo "$*"
}

# field DEB NAME: the control field NAME of package DEB.
field() {
  dpkg-deb -f "$1" "$2"
}

# has_flags WHAT LINE FLAG...: fail unless the command LINE holds each FLAG
# as a word of its own.
has_flags() {
  local what=$1 line=" $2 " flag
  shift 2
  for flag; do
    [[ $line == *" $flag "* ]] || fail "$what lacks $flag: $line"
  done
}

# shlibdeps FILE: the dependencies that dpkg-shlibdeps gives FILE, which
# wants a debian/control in the folder it runs in; an empty one does. It
# searches LD_LIBRARY_PATH too, so that is left out.
shlibdeps() {
  local dir=$work/shlibdeps
  rm -rf "$dir"
  mkdir -p "$dir/debian"
  : >"$dir/debian/control"
  (cd "$dir" && own_libraries dpkg-shlibdeps -O "$1")
}

rm -rf "$work"
mkdir -p "$work"
# Debian's flags, with bindnow added to its default hardening (it changes
# the link flags only). CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS,
# which go with the C++ flags; the build type None adds no flags of its
# own, so that the library gets dpkg's -O2 and no other optimisation level
# after it. The packages leave the ECMProvider system out, so the build
# does too, wherever the environment finds the simulator.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow dpkg-buildflags --get LDFLAGS)
CXXFLAGS=$cxxflags LDFLAGS=$ldflags cmake -S "$source_dir" -B "$work/build" \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_DISABLE_FIND_PACKAGE_ignition-gazebo5=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$work/build" -j 1
(cd "$work/build" && cpack -G DEB)

# The library is compiled with every compile flag and linked with every
# link flag, and -O2 is its only optimisation level. Fortify leaves no
# trace in this binary, so its flag is checked on the compile line only.
compile=$(grep '"command": .*ECMSingleton[.]cc' \
  "$work/build/compile_commands.json")
# shellcheck disable=SC2086
has_flags "the library's compile line" "$compile" $cxxflags
optimisations=$(grep -o ' -O[0-9s]* ' <<<"$compile" | sort -u | tr -d ' ')
[ "$optimisations" = -O2 ] \
  || fail "the library is compiled with $optimisations, not -O2 alone"
link=$(cat "$work/build/src/plugins/ECMProvider/CMakeFiles/ECMSingleton.dir/link.txt")
# shellcheck disable=SC2086
has_flags "the library's link line" "$link" $ldflags
built=$work/build/src/plugins/ECMProvider/libECMSingleton.so
grep -q '(FLAGS).*BIND_NOW' <<<"$(readelf -d "$built")" \
  || fail "the library is not linked with bindnow"
grep -q GNU_RELRO <<<"$(readelf -lW "$built")" \
  || fail "the library has no read-only relocations"
grep -q ' UND __stack_chk_fail' <<<"$(readelf -sW --dyn-syms "$built")" \
  || fail "the library is not built with the stack protector"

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
./$cmake_dir/ECMSingletonTargets-none.cmake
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
# trigger: no maintainer scripts. Its symbols file tells dpkg-shlibdeps
# which package and version a plugin that uses the library depends on.
same_list "control members of $(basename "$runtime")" \
  $'./control\n./md5sums\n./symbols\n./triggers' \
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

# Lintian on both packages in one run: errors and warnings fail.
echo "lintian $(basename "$runtime") $(basename "$development"):"
lintian --info --display-info --pedantic --fail-on error,warning \
  "$runtime" "$development" \
  || fail "lintian reports errors or warnings"

# The library package with its control files, so that DEBIAN/symbols lies
# above the library as in a package being built, and the -dev package
# beside it.
root=$work/root
dpkg-deb -R "$runtime" "$root"
dpkg -x "$development" "$root"

# The symbols file lists exactly what the library exports: a symbol
# exported but not listed, or listed but gone, fails; the diff shown then
# gives the line to add with the upstream version being built.
dpkg-gensymbols -plibecmsingleton -P"$root" -v"${version%%-*}" \
  -e"$root/$libdir/libECMSingleton.so" -I"$root/DEBIAN/symbols" \
  -O"$work/symbols.found" -c4 \
  || fail "the symbols file and the library's exports differ (see above)"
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

# The packages leave the provider out, and so does their pkg-config file.
if PKG_CONFIG_PATH=$root/$libdir/pkgconfig \
    pkg-config --print-variables ECMSingleton | grep -qx provider_dir; then
  fail "the -dev package's pkg-config file names a provider_dir"
fi

for mode in cmake pkg-config; do
  bash "$here/consumer.sh" "$mode" "$root/usr" "$root/$libdir" \
    "$work/consumer-$mode"
done

# A Debian package of the example's plugin would depend on the library's
# package, through the symbols file.
plugin_depends=$(shlibdeps "$work/consumer-cmake/build/libworld_finder.so")
echo "the plugin's $plugin_depends"
[[ $plugin_depends == *"libecmsingleton (>= 1.0.0)"* ]] \
  || fail "dpkg-shlibdeps gives the plugin no dependency on libecmsingleton"
echo "Both packages are complete and lintian-clean, the library is built" \
  "with Debian's flags, its dynamic section and symbols file are right," \
  "and the consumer example builds and runs against their unpacked tree" \
  "and depends on libecmsingleton."
check_search_paths "$work"
