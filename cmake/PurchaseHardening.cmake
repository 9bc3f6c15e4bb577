# purchase_harden(TARGET FLAGS): the stack protector and _FORTIFY_SOURCE, as
# the platform's own programs are built, on an interface target. Each is
# added only where neither FLAGS, the compile flags in use, nor the
# compiler's own defaults set it already, so that a distribution's choice
# (such as _FORTIFY_SOURCE=3) stands.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

function(purchase_harden target flags)
  # Ubuntu's gcc, for one, protects the stack and fortifies optimized code
  # unless told otherwise.
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles([[
#if !defined(__SSP__) && !defined(__SSP_STRONG__) && !defined(__SSP_ALL__)
#error no stack protector
#endif
int main() { return 0; }
]] PURCHASE_COMPILER_PROTECTS_STACK)
  check_cxx_source_compiles([[
#include <cstdio>
#ifndef _FORTIFY_SOURCE
#error not fortified
#endif
int main() { return 0; }
]] PURCHASE_COMPILER_FORTIFIES)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)

  if(flags MATCHES "-f(no-)?stack-protector" OR PURCHASE_COMPILER_PROTECTS_STACK)
    message(STATUS "Stack protector: as the flags or the compiler set it")
  else()
    target_compile_options(${target} INTERFACE -fstack-protector-strong)
  endif()
  # Fortification needs an optimized build.
  if(flags MATCHES "_FORTIFY_SOURCE" OR PURCHASE_COMPILER_FORTIFIES)
    message(STATUS "_FORTIFY_SOURCE: as the flags or the compiler set it")
  else()
    target_compile_definitions(${target} INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
endfunction()
