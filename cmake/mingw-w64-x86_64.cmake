# Cross-compiles the Windows program (kelvoran.exe, 64-bit) on Debian with
# mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The executables link the C and C++ runtimes statically, so they need no DLL
# beyond the ones every Windows system has. Where Wine is installed, CTest runs
# the test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVORAN_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model gives the full C++ thread library; winpthread is
# linked statically like the rest.
find_program(CMAKE_C_COMPILER NAMES ${KELVORAN_MINGW_TRIPLET}-gcc-posix ${KELVORAN_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KELVORAN_MINGW_TRIPLET}-g++-posix ${KELVORAN_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KELVORAN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KELVORAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KELVORAN_WINE NAMES wine wine64)
if(KELVORAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVORAN_WINE})
endif()
