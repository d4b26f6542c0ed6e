# SPDX-License-Identifier: Apache-2.0
# ecmsingleton_warn_shared_search_path(TARGET LIBDIR): warns at configure
# when elements of TARGET's install search path (its INSTALL_RPATH, with
# $ORIGIN read as LIBDIR, the folder it is installed in, and absolute
# elements as they are) reach a folder
# other users can write: a world-writable or sticky one, as /tmp, /var/tmp
# and /dev/shm are. The loader searches those elements before the system's
# folders, so a library that anyone puts there is loaded into every
# process that loads TARGET. One warning names each such element and the
# folder it reaches; the install still goes ahead (test sandboxes live in
# such folders). A folder that does not exist yet is judged by the nearest
# one above it that does, unless the install creates it, as it does LIBDIR
# and the folders above it.
function(ecmsingleton_warn_shared_search_path target libdir)
  get_filename_component(libdir "${libdir}" ABSOLUTE)
  get_target_property(elements ${target} INSTALL_RPATH)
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
      execute_process(COMMAND stat -L -c %a "${folder}"
        OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed ERROR_QUIET)
      # Octal: a sticky bit in the fourth digit, or write for others.
      if(NOT failed AND (mode MATCHES "^[1357][0-7][0-7][0-7]$"
          OR mode MATCHES "[2367]$"))
        string(APPEND reached "\n  ${element} reaches ${folder} (mode ${mode})")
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
