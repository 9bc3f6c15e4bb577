# purchase_harden(TARGET FLAGS ENABLED): the hardening that distributions
# build their programs with, on an interface target, for GCC and Clang: the
# stack protector, _FORTIFY_SOURCE, stack clash protection and, on x86,
# control flow protection. Where ENABLED, each is added only where the
# compiler takes it and neither FLAGS, the compile flags in use, nor the
# compiler's own defaults set it already, so that a distribution's choice
# (such as _FORTIFY_SOURCE=3, or -fcf-protection=none) stands; otherwise
# nothing is added.
#
# PURCHASE_HARDENING_OPTIONS is left with the options that the project's own
# compile commands must carry: those added here, and those that FLAGS sets.
# PURCHASE_STACK_PROTECTED says whether its code has the stack protector.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

function(purchase_harden target flags enabled)
  set(gnu_like $<CXX_COMPILER_ID:GNU,Clang,AppleClang>)
  set(expected)

  # Ubuntu's gcc, for one, protects the stack and fortifies optimized code
  # unless told otherwise.
  cmake_push_check_state(RESET)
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
  check_cxx_source_compiles([[
#ifndef __CET__
#error no control flow protection
#endif
int main() { return 0; }
]] PURCHASE_COMPILER_PROTECTS_FLOW)
  set(CMAKE_REQUIRED_FLAGS)

  set(protected ${PURCHASE_COMPILER_PROTECTS_STACK})
  if(flags MATCHES ".*(-f(no-)?stack-protector[^ ]*)")
    list(APPEND expected ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2)
      set(protected OFF)
    else()
      set(protected ON)
    endif()
  elseif(PURCHASE_COMPILER_PROTECTS_STACK)
    message(STATUS "Stack protector: the compiler's own")
  elseif(enabled)
    target_compile_options(${target} INTERFACE $<${gnu_like}:-fstack-protector-strong>)
    list(APPEND expected -fstack-protector-strong)
    set(protected ON)
  endif()

  # Fortification needs an optimized build.
  if(flags MATCHES "_FORTIFY_SOURCE" OR PURCHASE_COMPILER_FORTIFIES)
    message(STATUS "_FORTIFY_SOURCE: as the flags or the compiler set it")
  elseif(enabled)
    target_compile_definitions(${target} INTERFACE
                               $<${gnu_like}:$<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>>)
  endif()

  # Probes on each page of a large stack frame, so that the stack cannot be
  # made to jump over its guard page. Not every target has them.
  if(flags MATCHES "-f(no-)?stack-clash-protection")
    list(APPEND expected ${CMAKE_MATCH_0})
  elseif(enabled)
    check_cxx_compiler_flag(-fstack-clash-protection PURCHASE_CAN_PROTECT_STACK_CLASH)
    if(PURCHASE_CAN_PROTECT_STACK_CLASH)
      target_compile_options(${target} INTERFACE $<${gnu_like}:-fstack-clash-protection>)
      list(APPEND expected -fstack-clash-protection)
    else()
      message(STATUS "Stack clash protection: not on this target")
    endif()
  endif()

  # Intel's indirect branch tracking and shadow stack, on x86 only.
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    message(STATUS "Control flow protection: x86 only")
  elseif(flags MATCHES "-f(no-)?cf-protection[^ ]*")
    list(APPEND expected ${CMAKE_MATCH_0})
  elseif(PURCHASE_COMPILER_PROTECTS_FLOW)
    message(STATUS "Control flow protection: the compiler's own")
  elseif(enabled)
    check_cxx_compiler_flag(-fcf-protection PURCHASE_CAN_PROTECT_FLOW)
    if(PURCHASE_CAN_PROTECT_FLOW)
      target_compile_options(${target} INTERFACE $<${gnu_like}:-fcf-protection>)
      list(APPEND expected -fcf-protection)
    endif()
  endif()
  cmake_pop_check_state()

  set(PURCHASE_HARDENING_OPTIONS ${expected} PARENT_SCOPE)
  set(PURCHASE_STACK_PROTECTED ${protected} PARENT_SCOPE)
endfunction()
