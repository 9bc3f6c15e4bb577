# Cross-compiles for Windows with Debian's mingw-w64 (the posix-threads
# compilers, which GoogleTest needs), for PURCHASE_MINGW_PROCESSOR: x86_64
# (the default) or i686. What is built runs under wine, in a wine prefix of
# the build's own.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PURCHASE_MINGW_PROCESSOR)
if(NOT PURCHASE_MINGW_PROCESSOR)
  set(PURCHASE_MINGW_PROCESSOR x86_64)
endif()
set(purchase_mingw ${PURCHASE_MINGW_PROCESSOR}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${PURCHASE_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${purchase_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${purchase_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${purchase_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${purchase_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine_run.sh
                                   ${CMAKE_BINARY_DIR}/wine)
