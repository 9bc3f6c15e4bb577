# The checks and protections that go beyond the language: the standard
# library's own checks, and the hardening that distributions build their
# programs with.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CMakePushCheckState)

# The hardening is for GCC and Clang outside Windows, where it is asked for
# and no flags were given: the flags given, a packager's, are theirs to
# harden with, and the project adds none to them.
set(purchase_hardens OFF)
if(PURCHASE_HARDENING AND NOT purchase_own_flags)
  message(STATUS "Hardening left to the flags given")
elseif(PURCHASE_HARDENING AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(purchase_hardens ON)
endif()

# purchase_library_checks(TARGET): the standard library's checks of bounds
# and preconditions for Debug builds, and for every build type where
# PURCHASE_LIBRARY_CHECKS is on: libc++ takes another switch in each era.
function(purchase_library_checks target)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  set(check _GLIBCXX_ASSERTIONS)
  foreach(era IN ITEMS "15000:_LIBCPP_DEBUG=0" "180000:_LIBCPP_ENABLE_ASSERTIONS=1"
                       "999999999:_LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_EXTENSIVE")
    string(REGEX REPLACE ":.*" "" before "${era}")
    check_cxx_source_compiles("#include <cstddef>
#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= ${before}
#error no
#endif
int main() { return 0; }" PURCHASE_LIBCXX_BEFORE_${before})
    if(PURCHASE_LIBCXX_BEFORE_${before})
      string(REGEX REPLACE "^[0-9]+:" "" check "${era}")
      break()
    endif()
  endforeach()
  cmake_pop_check_state()
  if(PURCHASE_LIBRARY_CHECKS)
    message(STATUS "Standard library checks: ${check}")
    target_compile_definitions(${target} INTERFACE ${check})
  else()
    target_compile_definitions(${target} INTERFACE $<$<CONFIG:Debug>:${check}>)
  endif()
endfunction()

# purchase_harden(TARGET): where the hardening applies, its compile options
# on the interface target that all the project's code links. A compiler
# that fortifies by default, as Ubuntu's does, would warn of the definition
# made again.
function(purchase_harden target)
  if(NOT purchase_hardens)
    return()
  endif()
  target_compile_options(${target} INTERFACE -fstack-protector-strong
                         $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>)
  # Stack clash protection and Intel's control flow protection: not every
  # target has them.
  foreach(option IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "PURCHASE_CAN${option}" can)
    check_cxx_compiler_flag(${option} ${can})
    if(${can})
      target_compile_options(${target} INTERFACE ${option})
    endif()
  endforeach()
endfunction()

# purchase_harden_link(TARGET LIBRARY LINKING RESULT): the hardening's link
# options on the interface target that the programs link, LIBRARY made
# position independent where they are, and in RESULT what the hardening
# test then checks of the programs as linked.
function(purchase_harden_link target library linking result)
  if(NOT purchase_hardens)
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  set(hardened stack-protector)
  # Clang, lacking GCC's __va_arg_pack, gets from glibc no checked forms of
  # the printf family, the only calls of the project's that can have one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND hardened fortify)
  endif()
  if(linking STREQUAL "dynamic")
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE purchase_pie LANGUAGES CXX)
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
      set_property(TARGET ${library} PROPERTY POSITION_INDEPENDENT_CODE ON)
      set_property(TARGET ${target} PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
      list(APPEND hardened pie)
    endif()
    # No library that the programs use nothing from.
    check_linker_flag(CXX LINKER:--as-needed PURCHASE_CAN_LINK_AS_NEEDED)
    if(PURCHASE_CAN_LINK_AS_NEEDED)
      target_link_options(${target} INTERFACE LINKER:--as-needed)
    endif()
  elseif(linking STREQUAL "static-pie")
    list(APPEND hardened pie)
  endif()
  # The relocation tables read-only once resolved at start; ELF linkers only.
  # A static program that is no PIE has nothing to bind at start.
  foreach(option IN ITEMS relro now)
    check_linker_flag(CXX LINKER:-z,${option} PURCHASE_CAN_LINK_${option})
    if(PURCHASE_CAN_LINK_${option})
      target_link_options(${target} INTERFACE LINKER:-z,${option})
      if(NOT (option STREQUAL "now" AND linking STREQUAL "static"))
        list(APPEND hardened ${option})
      endif()
    else()
      message(STATUS "-z ${option} left out: the linker does not take it")
    endif()
  endforeach()
  set(${result} ${hardened} PARENT_SCOPE)
endfunction()
