# SPDX-License-Identifier: Apache-2.0
# The CMake package, in the build tree and in the install:
# find_package(ECMSingleton) gives the target ECMSingleton::ECMSingleton
# and, where the ECMProvider system was built, ECMSingleton::ECMProvider
# and ECMSingleton_PROVIDER_DIR (see ECMSingletonConfig.cmake.in).
# Included by the library's folder once its targets and their install
# rules, with the export sets ECMSingletonTargets and ECMProviderTargets,
# are there.
include(CMakePackageConfigHelpers)
set(ECMSINGLETON_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ECMSingleton)

# The build tree's package: find_package(ECMSingleton) finds the build
# folder through CMAKE_PREFIX_PATH or ECMSingleton_DIR, with the config
# files below beside the targets files. It exports the targets themselves
# rather than the install's export sets, which only install(TARGETS)
# makes, so that it is there without the install rules too.
export(TARGETS ECMSingleton
  NAMESPACE ECMSingleton::
  FILE ${PROJECT_BINARY_DIR}/ECMSingletonTargets.cmake)
# The system's targets are a file of their own, which the library's
# package reads where it is there: the Debian packages leave the system
# out, since no Debian 12 package provides the simulator it links.
if(TARGET ECMProvider)
  export(TARGETS ECMProvider
    NAMESPACE ECMSingleton::
    FILE ${PROJECT_BINARY_DIR}/ECMProviderTargets.cmake)
endif()

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/ECMSingletonConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ECMSingletonConfig.cmake
  INSTALL_DESTINATION ${ECMSINGLETON_CMAKE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/ECMSingletonConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)

# The install's package, in the components of what it describes:
# "development" for the library, "provider" for the system.
if(ECMSINGLETON_INSTALL)
  install(EXPORT ECMSingletonTargets
    NAMESPACE ECMSingleton::
    DESTINATION ${ECMSINGLETON_CMAKE_DIR}
    COMPONENT development)
  install(FILES
    ${PROJECT_BINARY_DIR}/ECMSingletonConfig.cmake
    ${PROJECT_BINARY_DIR}/ECMSingletonConfigVersion.cmake
    DESTINATION ${ECMSINGLETON_CMAKE_DIR}
    COMPONENT development)
  if(TARGET ECMProvider)
    install(EXPORT ECMProviderTargets
      NAMESPACE ECMSingleton::
      DESTINATION ${ECMSINGLETON_CMAKE_DIR}
      COMPONENT provider)
  endif()
endif()
