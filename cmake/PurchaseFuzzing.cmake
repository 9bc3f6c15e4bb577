# PURCHASE_CAN_FUZZ: whether the compiler can link a libFuzzer program with
# the standard library in use, as clang can with compiler-rt's fuzzer
# runtime, which is built against libstdc++; and PURCHASE_FUZZ_FLAGS, what
# the code under the fuzzer is compiled with.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer,address,undefined)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
#include <string>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return static_cast<int>(std::string(reinterpret_cast<const char*>(data), size).size() % 2);
}
]] PURCHASE_CAN_FUZZ)
cmake_pop_check_state()

set(PURCHASE_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
if(PURCHASE_CAN_FUZZ)
  message(STATUS "Fuzzing: purchase_fuzz is built")
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(STATUS "Fuzzing left out: clang cannot link -fsanitize=fuzzer with these flags "
                 "(Debian: apt-get install libclang-rt-dev; libc++ has no fuzzer runtime)")
else()
  message(STATUS "Fuzzing left out: it needs clang (configure with -DCMAKE_CXX_COMPILER=clang++, "
                 "as the sanitize preset does)")
endif()
