# purchase_library_checks(TARGET): the standard library's own checks of
# bounds and preconditions (an index past the end of a string_view, say),
# on an interface target, for Debug builds and, where PURCHASE_LIBRARY_CHECKS
# is on as the test builds have it, for every build type:
# _GLIBCXX_ASSERTIONS with libstdc++, and with libc++ the switch that its
# version honours (_LIBCPP_DEBUG=0 before 15, _LIBCPP_ENABLE_ASSERTIONS up to
# 17, the hardening mode after). A Release build is otherwise left to the
# flags of whoever builds it.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

# Whether the standard library is libc++ and CONDITION holds of it.
function(purchase_libcxx condition result)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("
#include <cstddef>
#if !(defined(_LIBCPP_VERSION) && (${condition}))
#error no
#endif
int main() { return 0; }
" ${result})
  cmake_pop_check_state()
endfunction()

function(purchase_library_checks target)
  purchase_libcxx(1 PURCHASE_LIBCXX)
  purchase_libcxx("_LIBCPP_VERSION < 15000" PURCHASE_LIBCXX_BEFORE_15)
  purchase_libcxx("_LIBCPP_VERSION < 180000" PURCHASE_LIBCXX_BEFORE_18)
  if(PURCHASE_LIBCXX_BEFORE_15)
    set(check _LIBCPP_DEBUG=0)
  elseif(PURCHASE_LIBCXX_BEFORE_18)
    set(check _LIBCPP_ENABLE_ASSERTIONS=1)
  elseif(PURCHASE_LIBCXX)
    set(check _LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_EXTENSIVE)
  else()
    set(check _GLIBCXX_ASSERTIONS)
  endif()
  if(PURCHASE_LIBRARY_CHECKS)
    message(STATUS "Standard library checks: ${check}")
    target_compile_definitions(${target} INTERFACE ${check})
  else()
    target_compile_definitions(${target} INTERFACE $<$<CONFIG:Debug>:${check}>)
  endif()
endfunction()
