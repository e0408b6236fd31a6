#!/usr/bin/env bash
# Builds the Debian package of the program, the headless runner, our game's
# ROM set and the libretro core: build/package/kelvoran_VERSION_ARCH.deb,
# which `apt install ./build/package/kelvoran_*.deb` installs with what it
# needs. Reuses build/ (RelWithDebInfo, the test suites' build): only the
# installed targets are built, and the package's files are stripped.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# /usr: Debian's paths, and the libretro core where RetroArch looks for it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-romset kelvoran_libretro kelvoran-game-rom-set \
  kelvoran-game-highscore-entry kelvoran-man-pages
rm -f build/package/kelvoran_*.deb
(cd build && cpack -G DEB -B package >/dev/null)
deb=$(ls build/package/kelvoran_*.deb)
echo "$deb ($(stat -c %s "$deb") bytes)"
