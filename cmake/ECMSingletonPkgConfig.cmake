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
# names the system's folder, provider_dir: installed with the provider's
# component after the development component's file, it replaces that one,
# which the Debian packages keep.
if(ECMSINGLETON_INSTALL AND TARGET ECMProvider)
  set(ECMSINGLETON_PC_PROVIDER_DIR
    "provider_dir=\${prefix}/${ECMSINGLETON_PROVIDER_DIR}\n")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/ECMSingleton.pc.in
    ${PROJECT_BINARY_DIR}/provider/ECMSingleton.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/provider/ECMSingleton.pc
    DESTINATION ${ECMSINGLETON_PC_DIR}
    COMPONENT provider)
endif()
