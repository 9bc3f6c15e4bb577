# Run by cpack after it made the packages: writes each Debian package again
# as a deterministic ar archive. cpack gives the archive's members the modes
# of the files it made them from, which follow the umask of whoever ran it;
# here each member is 0644 and owned by root, with time 0, the same for all.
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
