# purchase_harden(TARGET): with PURCHASE_HARDENING on, the compile options
# of the hardening that distributions build their programs with, for GCC
# and Clang outside Windows, on the interface target that all the project's
# code links: the stack protector, _FORTIFY_SOURCE=2 outside Debug, stack
# clash protection and control flow protection, each where the compiler
# takes it. They come after the flags given, so that they win, as the last
# of a compiler's flags does. The link options are the programs' own
# (programs/CMakeLists.txt).
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)

function(purchase_harden target)
  if(NOT PURCHASE_HARDENING OR WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  # A compiler that fortifies by default, as Ubuntu's does, would warn of
  # the definition made again.
  target_compile_options(${target} INTERFACE -fstack-protector-strong
                         $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>)
  # Probes on each page of a large stack frame, so that the stack cannot be
  # made to jump over its guard page, and Intel's indirect branch tracking
  # and shadow stack: not every target has them.
  foreach(option IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "PURCHASE_CAN${option}" can)
    check_cxx_compiler_flag(${option} ${can})
    if(${can})
      target_compile_options(${target} INTERFACE ${option})
    endif()
  endforeach()
endfunction()
