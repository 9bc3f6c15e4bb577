# Cross-compiles for Linux on another processor with Debian's cross
# toolchain for PURCHASE_ARCH, one of Debian's architectures that
# cmake/architectures.txt lists, and runs what is built under its
# qemu-user emulator, which finds the toolchain's shared libraries under
# /usr/TRIPLET.
#
#   cmake -S . -B build-arm64 --toolchain cmake/linux-cross.cmake -DPURCHASE_ARCH=arm64
#
# Its unit tests use Debian's GoogleTest for that processor (after dpkg
# --add-architecture arm64: apt-get install libgtest-dev:arm64), or one
# built from -DPURCHASE_GTEST_SOURCE_DIR.
#   PURCHASE_ARCH=arm64 cmake --workflow --preset linux-cross
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PURCHASE_ARCH)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/architectures.txt line REGEX "^${PURCHASE_ARCH} ")
string(REGEX MATCHALL "[^ ]+" fields "${line}")
list(LENGTH fields count)
if(NOT PURCHASE_ARCH OR count LESS 3)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/architectures.txt names REGEX "^[^#]")
  list(TRANSFORM names REPLACE " .*" "")
  list(JOIN names ", " names)
  message(FATAL_ERROR "linux-cross.cmake needs PURCHASE_ARCH set to one of ${names}, "
                      "not '${PURCHASE_ARCH}'")
endif()
list(GET fields 1 PURCHASE_TRIPLET)
list(GET fields 2 purchase_qemu)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${PURCHASE_TRIPLET})
set(CMAKE_C_COMPILER ${PURCHASE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PURCHASE_TRIPLET}-g++)
# The toolchain's own libraries, and Debian's multiarch packages for the
# processor, such as libgtest-dev:arm64 in /usr/lib/aarch64-linux-gnu.
set(CMAKE_FIND_ROOT_PATH /usr/${PURCHASE_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${purchase_qemu} -L /usr/${PURCHASE_TRIPLET})
