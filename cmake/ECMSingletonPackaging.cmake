# SPDX-License-Identifier: Apache-2.0
# The Debian packages, built by `cpack -G DEB` in a build directory that was
# configured with -DCMAKE_INSTALL_PREFIX=/usr (and Debian's build flags, as
# test/packaging/deb.sh gives them), one per install component:
#   libecmsingleton (component runtime, section libs): the library, with an
#     ldconfig trigger instead of maintainer scripts and a symbols file;
#   libecmsingleton-dev (component development, section libdevel): the
#     header, the CMake package and the pkg-config file; it depends on the
#     same version of libecmsingleton.
# Each carries its copyright file, changelog and, for the library, its
# lintian overrides, installed by component installs only (`cpack`, or
# `cmake --install --component ...`), not by a plain `cmake --install`.
# The library's search path ends with the install prefix's library
# directory, fixed at configure time, so a package for /usr needs a build
# configured for /usr; cpack refuses to make one from any other build (see
# ECMSingletonCPackOptions.cmake).
set(CPACK_PACKAGE_NAME ECMSingleton)
set(CPACK_PACKAGE_VENDOR "Travine")
set(CPACK_PACKAGE_CONTACT
  "Travine ECMSingleton maintainers <ecmsingleton@travine.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ecmsingleton)

# The Debian revision, ECMSINGLETON_DEB_REVISION where it is set, names the
# distribution release that the packages are built for, as the simulator's
# own packages do (1.0.0-1~bookworm): their dependencies' versions are that
# release's, and a package of the same version from the distribution itself
# sorts above them.
set(ECMSINGLETON_DEB_CODENAME "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release ECMSINGLETON_DEB_CODENAME
    REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1"
    ECMSINGLETON_DEB_CODENAME "${ECMSINGLETON_DEB_CODENAME}")
endif()
if(ECMSINGLETON_DEB_CODENAME)
  set(deb_revision "1~${ECMSINGLETON_DEB_CODENAME}")
  set(ECMSINGLETON_DEB_DISTRIBUTION ${ECMSINGLETON_DEB_CODENAME})
else()
  set(deb_revision 1)
  set(ECMSINGLETON_DEB_DISTRIBUTION unstable)
endif()
if(ECMSINGLETON_DEB_REVISION)
  set(deb_revision ${ECMSINGLETON_DEB_REVISION})
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${deb_revision})
set(ECMSINGLETON_DEB_VERSION "${PROJECT_VERSION}-${deb_revision}")

# Each description is its summary line, then lines of at most 80
# characters; cpack indents them and turns the empty line into " .".
set(ECMSINGLETON_DEB_ABOUT
  "libECMSingleton.so keeps one registry per process that maps the name of a
simulated world to its EntityComponentManager and EventManager, so that
separately loaded simulator plugins reach a world's managers by name.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libecmsingleton)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}
${ECMSINGLETON_DEB_ABOUT}

This package holds the shared library.")
# The library's run-time dependencies are read by dpkg-shlibdeps in
# ECMSingletonCPackOptions.cmake: cpack's own reading would also give the
# package maintainer scripts that call ldconfig, where a trigger does.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
# The symbols file names, for dpkg-shlibdeps, the package and the version
# that a program or plugin using each exported symbol depends on; the
# package test checks it against the library's exports.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
  ${CMAKE_CURRENT_LIST_DIR}/debian/symbols)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libecmsingleton-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "Process-wide registry of Ignition Gazebo 5 world managers (headers)
${ECMSINGLETON_DEB_ABOUT}

This package holds what building against the library needs: the header,
the CMake package and the pkg-config file.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "libecmsingleton (= ${ECMSINGLETON_DEB_VERSION})")

# The Debian files of each package: the copyright file, the changelog
# compressed the way Debian wants it (gzip -9n: no name, no time stamp) and
# the library's lintian overrides.
set(ECMSINGLETON_DEB_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  ${ECMSINGLETON_DEB_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9nc
  INPUT_FILE ${ECMSINGLETON_DEB_DIR}/changelog
  OUTPUT_FILE ${ECMSINGLETON_DEB_DIR}/changelog.Debian.gz
  RESULT_VARIABLE ECMSINGLETON_GZIP_RESULT)
if(NOT ECMSINGLETON_GZIP_RESULT EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${ECMSINGLETON_DEB_DIR}/changelog")
endif()
string(REGEX REPLACE "^/" "" ECMSINGLETON_DEB_LIBRARY
  "${CMAKE_INSTALL_FULL_LIBDIR}/libECMSingleton.so")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/libecmsingleton.lintian-overrides.in
  ${ECMSINGLETON_DEB_DIR}/libecmsingleton.lintian-overrides @ONLY)

foreach(component runtime development)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
    ${ECMSINGLETON_DEB_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${ECMSINGLETON_DEB_DIR}/libecmsingleton.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME libecmsingleton
  COMPONENT runtime EXCLUDE_FROM_ALL)

# Read back by cpack, which checks the prefix against the packaging prefix
# and that the build has no provider, and reads the library's dependencies.
set(CPACK_ECMSINGLETON_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(TARGET ECMProvider)
  set(CPACK_ECMSINGLETON_PROVIDER ON)
endif()
set(CPACK_ECMSINGLETON_LIBRARY_FILE ${ECMSINGLETON_DEB_DIR}/library.cmake)
file(GENERATE OUTPUT ${CPACK_ECMSINGLETON_LIBRARY_FILE}
  CONTENT "set(CPACK_ECMSINGLETON_LIBRARY \"$<TARGET_FILE:ECMSingleton>\")\n")
set(CPACK_PROJECT_CONFIG_FILE
  ${CMAKE_CURRENT_LIST_DIR}/ECMSingletonCPackOptions.cmake)

include(CPack)
