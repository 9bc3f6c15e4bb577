# purchase_from_chars: what the price reader needs for from_chars on a
# double. The standard library's where it has one (libstdc++ from GCC 11,
# MSVC, libc++ from 20), otherwise fast_float's, which has the same
# interface and is what libstdc++'s own is built on.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_CXX_STANDARD 17)
check_cxx_source_compiles([[
#include <charconv>
int main() {
  const char text[] = "1.5";
  double value = 0;
  return static_cast<int>(std::from_chars(text, text + 3, value).ec);
}
]] PURCHASE_HAVE_STD_FROM_CHARS_DOUBLE)
cmake_pop_check_state()
unset(CMAKE_CXX_STANDARD)

add_library(purchase_from_chars INTERFACE)
if(PURCHASE_HAVE_STD_FROM_CHARS_DOUBLE)
  set(PURCHASE_FROM_CHARS "the standard library")
else()
  find_package(FastFloat QUIET)
  if(NOT FastFloat_FOUND)
    message(FATAL_ERROR "The standard library has no from_chars for double, and fast_float was "
                        "not found: install it (Debian: apt-get install libfast-float-dev)")
  endif()
  target_link_libraries(purchase_from_chars INTERFACE FastFloat::fast_float)
  target_compile_definitions(purchase_from_chars INTERFACE PURCHASE_FAST_FLOAT)
  set(PURCHASE_FROM_CHARS "fast_float ${FastFloat_VERSION}")
endif()
message(STATUS "Prices converted by from_chars of ${PURCHASE_FROM_CHARS}")
