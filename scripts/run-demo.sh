#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the emulator and runs it on our game's ROM set
# (the test card's set is build/demo/roms).
# With a display: the SDL program in a window (arrows, 1, 2, 3, R, U, Escape).
# Without one: the headless runner for 600 frames, writing a screenshot and a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORAN_SDL=ON
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-game-rom-set

roms="$root/build/game/roms"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # The program reads its ROM set from the current directory.
  cd "$roms"
  exec "$root/build/src/app/kelvoran"
fi

out="$root/build/demo-run"
mkdir -p "$out"
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the game headless for 600 frames instead."
"$root/build/tools/headless/kelvoran-headless" --rom-dir "$roms" --frames 600 \
  --input "$root/demo/game/screenshot-keys.txt" --screenshot "$out/demo.png" --wav "$out/demo.wav"
echo "Screenshot: $out/demo.png"
echo "Sound:      $out/demo.wav"
