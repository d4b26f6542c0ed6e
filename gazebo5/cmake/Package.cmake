# SPDX-License-Identifier: Apache-2.0
# The Debian package of the server core and its systems, built by
# `cpack -G DEB` in a build configured with -DCMAKE_INSTALL_PREFIX=/usr
# (build.sh --deb), for dpkg and apt to install and remove with their own
# file ownership: a file of another package is never overwritten.
#
#   ignition-gazebo5-core 5.4.0+debian12 (section libdevel): everything the
#     recipe installs (the core library with its headers, CMake package
#     and pkg-config file, the systems, server.config and the example
#     worlds), with its copyright file, changelog and lintian overrides.
#
# It is one package, not Debian's split of a library, its -dev and its
# plugins: the rebuild is installed and removed as one piece. It conflicts
# with the simulator's own 5.4.0 packages, which ship the same files and
# are not binary-compatible with this rebuild. Its run-time dependencies
# are read by dpkg-shlibdeps from the library and the systems; it also
# depends on the development packages that the CMake package finds, and on
# Ignition Physics' metapackage, the only one that ships the unversioned
# DART engine plugin that the physics system loads by name.
set(CPACK_PACKAGE_NAME ignition-gazebo5-core)
set(CPACK_PACKAGE_VERSION ${version_full})
set(CPACK_PACKAGE_VENDOR "Travine")
set(CPACK_PACKAGE_CONTACT
  "Travine ECMSingleton maintainers <ecmsingleton@travine.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The recipe's install and the package's own Debian files, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_VERSION ${version_full})
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://gazebosim.org")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Ignition Gazebo 5 server core and systems, rebuilt for Debian 12
The server core of the Ignition Gazebo 5.4.0 simulator (the entity-component
manager, the event manager, Server, SimulationRunner and SystemLoader), its
three default systems (physics with DART, user-commands and
scene-broadcaster) and its log system, built from the simulator's source
against Debian 12's Ignition and SDFormat packages, with their headers, CMake
package, pkg-config file, server configuration and example worlds. It has no
GUI, rendering, sensors or ign command, and is not binary-compatible with the
simulator's own 5.4.0 packages.")
# The run-time dependencies, which dpkg-shlibdeps reads in
# PackageOptions.cmake, are added to these there: cpack's own reading
# would also give the package maintainer scripts that call ldconfig,
# where a trigger does.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libignition-cmake-dev, libignition-common-dev, libignition-fuel-tools-dev, libignition-math-dev, libignition-msgs-dev, libignition-plugin-dev, libignition-transport-dev, libsdformat-dev, libprotobuf-dev, libignition-physics-dev")
set(CPACK_DEBIAN_PACKAGE_CONFLICTS
  "libignition-gazebo5, libignition-gazebo5-dev, libignition-gazebo5-plugins")
# The shlibs file names this package, at this version, for programs and
# plugins linked against the library; an ldconfig trigger, not maintainer
# scripts, updates the loader's cache.
set(deb_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
file(WRITE ${deb_dir}/shlibs
  "lib${PROJECT_NAME} ${major} ${CPACK_PACKAGE_NAME} (= ${version_full})\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${deb_dir}/shlibs ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The package's Debian files: the copyright file, the changelog compressed
# as Debian wants it (gzip -9n: no name, no time stamp), and the lintian
# overrides that gazebo5/README.md explains.
string(REGEX REPLACE "^/" "" deb_link
  "${CMAKE_INSTALL_FULL_LIBDIR}/lib${PROJECT_NAME}.so")
set(deb_library ${deb_link}.${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  ${deb_dir}/changelog @ONLY)
execute_process(COMMAND gzip -9nc
  INPUT_FILE ${deb_dir}/changelog
  OUTPUT_FILE ${deb_dir}/changelog.gz
  RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${deb_dir}/changelog")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides.in
  ${deb_dir}/lintian-overrides @ONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
  ${deb_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${deb_dir}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ${CPACK_PACKAGE_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

# Read back by cpack: the compiled-in paths of the core (its plugin
# folder, server.config) are the configured prefix's.
set(CPACK_GAZEBO5_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_GAZEBO5_SHLIBDEPS_DIR ${deb_dir}/shlibdeps)
set(CPACK_GAZEBO5_BINARIES_FILE ${deb_dir}/binaries.cmake)
set(binaries $<TARGET_FILE:${PROJECT_NAME}>)
foreach(name physics user-commands scene-broadcaster log)
  string(APPEND binaries " $<TARGET_FILE:${PROJECT_NAME}-${name}-system>")
endforeach()
file(GENERATE OUTPUT ${CPACK_GAZEBO5_BINARIES_FILE}
  CONTENT "set(CPACK_GAZEBO5_BINARIES ${binaries})\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageOptions.cmake)
include(CPack)
