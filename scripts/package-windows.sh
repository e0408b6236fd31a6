#!/usr/bin/env bash
# Builds the Windows zip, build-windows/kelvoran-VERSION-windows-x64.zip:
# kelvoran.exe and kelvoran-headless.exe cross-compiled with mingw-w64, our
# game's ROM set (made by the Linux build in build/) and README-Windows.txt.
# Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j"$jobs" --target kelvoran-game-rom-set >/dev/null
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DKELVORAN_GAME_ROMS="$PWD/build/game/roms" >/dev/null
cmake --build build-windows -j"$jobs" --target kelvoran kelvoran-headless >/dev/null
(cd build-windows && cpack -G ZIP >/dev/null)
ls "$PWD"/build-windows/kelvoran-*-windows-x64.zip
