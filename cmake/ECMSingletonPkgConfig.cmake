# SPDX-License-Identifier: Apache-2.0
# The pkg-config file, ECMSingleton.pc, for builds without CMake: in the
# build folder, and installed with the "development" component. Its prefix
# is the path from its own folder up to the install prefix, so it stays
# right wherever the tree is installed or unpacked. Included by the
# library's folder.
set(ECMSINGLETON_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ECMSINGLETON_PC_TO_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ECMSINGLETON_PC_TO_PREFIX
  "${ECMSINGLETON_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ECMSingleton.pc.in
  ${PROJECT_BINARY_DIR}/ECMSingleton.pc @ONLY)
if(ECMSINGLETON_INSTALL)
  install(FILES ${PROJECT_BINARY_DIR}/ECMSingleton.pc
    DESTINATION ${ECMSINGLETON_PC_DIR}
    COMPONENT development)
endif()

# An install with the ECMProvider system has a pkg-config file that also
# names the system's folder, provider_dir: the provider's component
# replaces the development component's file, which the Debian packages
# keep. The development component's copy is removed first: install()
# takes a file whose time is its source's as up to date, and the two
# files are made in the same instant.
if(ECMSINGLETON_INSTALL AND TARGET ECMProvider)
  set(ECMSINGLETON_PC_PROVIDER_DIR
    "provider_dir=\${prefix}/${ECMSINGLETON_PROVIDER_DIR}\n")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/ECMSingleton.pc.in
    ${PROJECT_BINARY_DIR}/provider/ECMSingleton.pc @ONLY)
  install(CODE "file(REMOVE
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ECMSINGLETON_PC_DIR}/ECMSingleton.pc\")"
    COMPONENT provider)
  install(FILES ${PROJECT_BINARY_DIR}/provider/ECMSingleton.pc
    DESTINATION ${ECMSINGLETON_PC_DIR}
    COMPONENT provider)
endif()
