# purchase_entry_version(LINE UPSTREAM VERSION): where LINE is the heading
# of an entry of the Debian changelog, such as "golf-purchase (1.0.1-1)
# unstable; urgency=medium", sets UPSTREAM to its version without Debian's
# revision, and VERSION to the version that the build shows for it: the
# same, or UPSTREAM~unreleased for an entry marked UNRELEASED. Elsewhere
# both are set empty.
include_guard(GLOBAL)

function(purchase_entry_version line upstream version)
  if(line MATCHES "^[a-z0-9.+-]+ \\(([0-9]+\\.[0-9]+\\.[0-9]+)(-[0-9]+)?\\) ([A-Za-z-]+)")
    set(${upstream} ${CMAKE_MATCH_1} PARENT_SCOPE)
    if(CMAKE_MATCH_3 STREQUAL "UNRELEASED")
      set(${version} ${CMAKE_MATCH_1}~unreleased PARENT_SCOPE)
    else()
      set(${version} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  else()
    set(${upstream} "" PARENT_SCOPE)
    set(${version} "" PARENT_SCOPE)
  endif()
endfunction()
