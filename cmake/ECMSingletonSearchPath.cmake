# SPDX-License-Identifier: Apache-2.0
# ecmsingleton_warn_shared_search_path(TARGET LIBDIR [COMPONENT NAME]):
# warns, at configure and again when the install runs (where
# `cmake --install --prefix` may have chosen another prefix), when
# elements of TARGET's install search path (its INSTALL_RPATH, with
# $ORIGIN read as LIBDIR, the folder it is installed in, and absolute
# elements as they are) reach a folder
# other users can write: a world-writable or sticky one, as /tmp, /var/tmp
# and /dev/shm are, or a group-writable one, which every member of its
# group can write. The loader searches those elements before the system's
# folders, so a library that anyone of them puts there is loaded into
# every process that loads TARGET. One warning names each such element
# and the folder it reaches; the install still goes ahead (test sandboxes
# live in such folders). A folder that does not exist yet is judged by the
# nearest one above it that does, unless the install creates it, as it
# does LIBDIR and the folders above it. The install-time check belongs to
# the install component NAME, TARGET's own. It judges the folders the
# files are meant for, without DESTDIR, as the configure does.
#
# ecmsingleton_check_search_path(TARGET ELEMENTS LIBDIR): the check itself,
# which the install script runs: ELEMENTS is the search path.

set(ECMSINGLETON_SEARCH_PATH_SOURCE ${CMAKE_CURRENT_LIST_FILE})

function(ecmsingleton_warn_shared_search_path target libdir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" COMPONENT "")
  get_filename_component(libdir "${libdir}" ABSOLUTE)
  get_target_property(elements ${target} INSTALL_RPATH)
  ecmsingleton_check_search_path(${target} "${elements}" "${libdir}")
  # The install script includes a copy in the build tree, so that an
  # install needs nothing of the source tree.
  set(module ${PROJECT_BINARY_DIR}/cmake/ECMSingletonSearchPath.cmake)
  configure_file(${ECMSINGLETON_SEARCH_PATH_SOURCE} ${module} COPYONLY)
  # At install time, the library's folder below the prefix then chosen.
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  string(FIND "${libdir}/" "${prefix}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH below "${prefix}" "${libdir}")
    set(installed "\${CMAKE_INSTALL_PREFIX}/${below}")
  else()
    set(installed "${libdir}")
  endif()
  if(arg_COMPONENT)
    set(component COMPONENT ${arg_COMPONENT})
  endif()
  install(CODE "include([==[${module}]==])
ecmsingleton_check_search_path(${target} [==[${elements}]==] \"${installed}\")"
    ${component})
endfunction()

function(ecmsingleton_check_search_path target elements libdir)
  get_filename_component(libdir "${libdir}" ABSOLUTE)
  set(reached "")
  foreach(element IN LISTS elements)
    string(REPLACE "\$ORIGIN" "${libdir}" folder "${element}")
    get_filename_component(folder "${folder}" ABSOLUTE)
    while(NOT IS_DIRECTORY "${folder}")
      string(FIND "${libdir}/" "${folder}/" at)
      get_filename_component(parent "${folder}" DIRECTORY)
      if(at EQUAL 0 OR parent STREQUAL folder)
        set(folder "")
        break()
      endif()
      set(folder "${parent}")
    endwhile()
    if(folder)
      execute_process(COMMAND stat -L -c "%a %G" "${folder}"
        OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed ERROR_QUIET)
      # Octal: a sticky bit in the fourth digit, or write for others in
      # the last; write for the group in the one before.
      if(failed)
        continue()
      elseif(mode MATCHES "^([1357][0-7][0-7][0-7]|[0-7]*[2367]) ")
        string(REGEX REPLACE " .*" "" mode "${mode}")
        string(APPEND reached "\n  ${element} reaches ${folder} (mode ${mode})")
      elseif(mode MATCHES "^([0-7]*[2367][0-7]) (.*)$")
        string(APPEND reached "\n  ${element} reaches ${folder} (mode "
          "${CMAKE_MATCH_1}, writable by group ${CMAKE_MATCH_2})")
      endif()
    endif()
  endforeach()
  if(reached)
    message(WARNING "Installed in ${libdir}, ${target}'s search path reaches "
      "folders that other users can write:${reached}\n"
      "A library that any of them puts there would be loaded with ${target}. "
      "Install below folders that only trusted users can write.")
  endif()
endfunction()
