# SPDX-License-Identifier: Apache-2.0
# Read by cpack before it builds the package. The core has the paths of
# its plugin folder and server.config compiled in, the configured
# prefix's: a package that installs under another prefix would ship wrong
# paths.
if(NOT CPACK_GAZEBO5_CONFIGURED_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR
    "This build is configured for ${CPACK_GAZEBO5_CONFIGURED_PREFIX}, the "
    "package installs under ${CPACK_PACKAGING_INSTALL_PREFIX}: configure a "
    "build with -DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} "
    "(build.sh --deb does).")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  # The run-time dependencies of the library and the systems, as
  # dpkg-shlibdeps reads them from the built files. It wants a
  # debian/control in the folder it runs in (an empty one does), and finds
  # the systems' core, not yet installed, through debian/shlibs.local,
  # which names this package: that dependency on itself is left out.
  include(${CPACK_GAZEBO5_BINARIES_FILE})
  set(dir ${CPACK_GAZEBO5_SHLIBDEPS_DIR})
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/debian/control "")
  file(WRITE ${dir}/debian/shlibs.local
    "libignition-gazebo5 5 ${CPACK_DEBIAN_PACKAGE_NAME}\n")
  list(GET CPACK_GAZEBO5_BINARIES 0 core)
  get_filename_component(core_dir ${core} DIRECTORY)
  execute_process(
    COMMAND dpkg-shlibdeps -O -l${core_dir} -x${CPACK_DEBIAN_PACKAGE_NAME}
      ${CPACK_GAZEBO5_BINARIES}
    WORKING_DIRECTORY ${dir}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error
    RESULT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT output MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps failed on "
      "${CPACK_GAZEBO5_BINARIES}: ${error}")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
endif()
