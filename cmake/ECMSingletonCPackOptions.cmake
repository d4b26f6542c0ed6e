# SPDX-License-Identifier: Apache-2.0
# Read by cpack before it builds a package. The library's search path ends
# with the library directory of the prefix the build was configured for;
# a package that installs under another prefix would ship a wrong path.
if(NOT CPACK_ECMSINGLETON_CONFIGURED_PREFIX STREQUAL
   CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR
    "This build is configured for ${CPACK_ECMSINGLETON_CONFIGURED_PREFIX}, "
    "the package installs under ${CPACK_PACKAGING_INSTALL_PREFIX}: configure "
    "a build with -DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} "
    "to package it.")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  # The packages leave the ECMProvider system out, but the pkg-config file
  # of a build that installs it names the system's folder: the -dev
  # package would name a folder that no package holds.
  if(CPACK_ECMSINGLETON_PROVIDER)
    message(FATAL_ERROR
      "This build has the ECMProvider system, which the Debian packages "
      "leave out: configure a build with "
      "-DCMAKE_DISABLE_FIND_PACKAGE_ignition-gazebo5=ON to package it.")
  endif()

  # Each package's description starts with its own summary line.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)

  # The library package's run-time dependencies, as dpkg-shlibdeps reads
  # them from the built library. dpkg-shlibdeps wants a debian/control in
  # the folder it runs in; an empty one does.
  include(${CPACK_ECMSINGLETON_LIBRARY_FILE})
  get_filename_component(shlibdeps_dir ${CPACK_ECMSINGLETON_LIBRARY_FILE}
    DIRECTORY)
  set(shlibdeps_dir ${shlibdeps_dir}/shlibdeps)
  file(REMOVE_RECURSE ${shlibdeps_dir})
  file(WRITE ${shlibdeps_dir}/debian/control "")
  execute_process(
    COMMAND dpkg-shlibdeps -O ${CPACK_ECMSINGLETON_LIBRARY}
    WORKING_DIRECTORY ${shlibdeps_dir}
    OUTPUT_VARIABLE shlibdeps_output
    ERROR_VARIABLE shlibdeps_error
    RESULT_VARIABLE shlibdeps_result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT shlibdeps_result EQUAL 0
     OR NOT shlibdeps_output MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps failed on "
      "${CPACK_ECMSINGLETON_LIBRARY}: ${shlibdeps_error}")
  endif()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
