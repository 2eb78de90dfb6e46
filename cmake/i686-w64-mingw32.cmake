# Cross-compiling for 32-bit Windows, the plant's host, with Debian's MinGW-w64 (packages
# g++-mingw-w64-i686 and binutils-mingw-w64-i686). The posix thread variant of the compilers is the
# one Qt's own MinGW builds use (DWARF exceptions, winpthreads).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(R13_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${R13_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${R13_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${R13_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${R13_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
