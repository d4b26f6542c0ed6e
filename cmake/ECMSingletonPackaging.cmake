# The Debian package, built by `cpack -G DEB` in a build directory that was
# configured with -DCMAKE_INSTALL_PREFIX=/usr: the library, its header, the
# CMake package and the pkg-config file, installed under /usr. The library's
# search path ends with the install prefix's library directory, fixed at
# configure time, so a package for /usr needs a build configured for /usr;
# cpack refuses to make one from any other build (see
# ECMSingletonCPackOptions.cmake).
set(CPACK_PACKAGE_NAME ECMSingleton)
set(CPACK_PACKAGE_VENDOR "Travine")
set(CPACK_PACKAGE_CONTACT "Travine ECMSingleton maintainers <ecmsingleton@travine.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "libECMSingleton.so keeps one registry per process that maps the name of \
a simulated world to its EntityComponentManager and EventManager, so that \
separately loaded simulator plugins reach a world's managers by name.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME libecmsingleton)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
# The run-time dependencies (Ignition Common 4, the C++ runtime) are read
# from the library by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Read back by cpack, which checks it against the packaging prefix.
set(CPACK_ECMSINGLETON_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PROJECT_CONFIG_FILE
  ${CMAKE_CURRENT_LIST_DIR}/ECMSingletonCPackOptions.cmake)

include(CPack)
