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
