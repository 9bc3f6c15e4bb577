# Cross-compiles for Linux on another processor with Debian's cross
# toolchain for PURCHASE_TRIPLET (such as aarch64-linux-gnu, the prefix of
# its compilers), and runs what is built under qemu-user, which finds the
# toolchain's shared libraries under /usr/PURCHASE_TRIPLET.
#
#   cmake -S . -B build-arm64 --toolchain cmake/linux-cross.cmake -DPURCHASE_TRIPLET=aarch64-linux-gnu
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PURCHASE_TRIPLET)
if(NOT PURCHASE_TRIPLET)
  message(FATAL_ERROR "linux-cross.cmake needs -DPURCHASE_TRIPLET=..., such as aarch64-linux-gnu")
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${PURCHASE_TRIPLET})
set(CMAKE_C_COMPILER ${PURCHASE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PURCHASE_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PURCHASE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu names some processors otherwise.
set(purchase_qemu ${CMAKE_SYSTEM_PROCESSOR})
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(purchase_qemu i386)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "powerpc64le")
  set(purchase_qemu ppc64le)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${purchase_qemu} -L /usr/${PURCHASE_TRIPLET})
