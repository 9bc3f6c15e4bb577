# Run by cpack twice, to make a package the same whatever the umask of the
# one who makes it: cpack gives directories and the archive's members the
# modes of what it made on disk, and those follow the umask.
#
# Before the packages are made (no CPACK_PACKAGE_FILES yet), each directory
# of the staged tree gets the mode 0755.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(path IN LISTS staged)
    if(IS_DIRECTORY ${path} AND NOT IS_SYMLINK ${path})
      file(CHMOD ${path} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  return()
endif()

# After, each Debian package is written again as a deterministic ar archive:
# each member 0644 and owned by root, with time 0.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(COMMAND ${CPACK_PURCHASE_AR} t ${package}
                  OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read ${package}")
  endif()
  string(REPLACE "\n" ";" members "${members}")
  set(work ${package}.members)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${CPACK_PURCHASE_AR} x ${package} WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE failed)
  if(NOT failed)
    file(REMOVE ${package})
    # In the order dpkg requires: debian-binary, then control, then data.
    execute_process(COMMAND ${CPACK_PURCHASE_AR} rcD ${package} ${members}
                    WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
  endif()
  file(REMOVE_RECURSE ${work})
  if(failed)
    message(FATAL_ERROR "cannot write ${package} again")
  endif()
endforeach()
