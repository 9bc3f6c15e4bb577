# purchase_architecture(FIELD VALUE OUT_DEBIAN OUT_TRIPLET OUT_EMULATOR):
# the first three fields of the line of cmake/architectures.txt whose FIELD
# (debian or triplet) is VALUE, or empty results where none is.
include_guard(GLOBAL)

function(purchase_architecture field value debian triplet emulator)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt lines REGEX "^[^#]")
  foreach(out IN ITEMS debian triplet emulator)
    set(${${out}} "" PARENT_SCOPE)
  endforeach()
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(GET fields 0 line_debian)
    list(GET fields 1 line_triplet)
    list(GET fields 2 line_emulator)
    if(line_${field} STREQUAL value)
      foreach(out IN ITEMS debian triplet emulator)
        set(${${out}} ${line_${out}} PARENT_SCOPE)
      endforeach()
    endif()
  endforeach()
endfunction()
