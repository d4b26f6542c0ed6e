# SPDX-License-Identifier: Apache-2.0
# The API reference: target doc runs Doxygen on the public header, as it is
# installed, into HTML under doc/html in the build tree. Every warning fails
# it, so an undocumented public member or parameter fails the build of doc.
find_package(Doxygen REQUIRED)

set(ECMSINGLETON_DOC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(DOXYGEN_PROJECT_BRIEF "${PROJECT_DESCRIPTION}")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/doc)
set(DOXYGEN_GENERATE_HTML YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_STRIP_FROM_PATH ${ECMSINGLETON_DOC_INCLUDE_DIR})
set(DOXYGEN_STRIP_FROM_INC_PATH ${ECMSINGLETON_DOC_INCLUDE_DIR})
set(DOXYGEN_SHOW_INCLUDE_FILES YES)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_EXTRACT_PRIVATE NO)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_IF_DOC_ERROR YES)
set(DOXYGEN_WARN_NO_PARAMDOC YES)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_QUIET YES)
# The export mark is expanded as the header defines it, and the compiler
# attribute it stands for to nothing, so that Doxygen reads the class
# declaration plainly and still documents the mark.
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF NO)
set(DOXYGEN_PREDEFINED "__attribute__(x)=")

doxygen_add_docs(doc
  ${ECMSINGLETON_DOC_INCLUDE_DIR}/travine/plugins/gazebo/ECMSingleton.hh
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Building the API reference in ${DOXYGEN_OUTPUT_DIRECTORY}/html")
