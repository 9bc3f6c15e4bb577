# Run by cpack before it makes a package, so that the package is the same
# whatever the umask of the one who makes it: cpack gives directories the
# modes of what it made on disk, and those follow the umask. Each directory
# of the staged tree gets the mode 0755.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY ${path} AND NOT IS_SYMLINK ${path})
    file(CHMOD ${path} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
