#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the emulator and both our ROM sets
# (the game's with its high-score entry beside the program, so the game's
# high score is kept from run to run), and runs it on our game's
# (build/game/roms; the test card's is build/demo/roms).
# First, in every case, the headless runner plays 600 frames of scripted play
# and writes their screenshot and sound to build/demo-run/demo.png and
# demo.wav. Then, with a display: the SDL program in a window (arrows, 1, 2,
# 3, R, U, Escape). Without one, or when the one named cannot be reached,
# that headless run is all.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORAN_SDL=ON
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-game-rom-set \
  kelvoran-demo-rom-set

roms="$root/build/game/roms"
out="$root/build/demo-run"
mkdir -p "$out"
"$root/build/tools/headless/kelvoran-headless" --rom-dir "$roms" --frames 600 \
  --input "$root/demo/game/screenshot-keys.txt" --screenshot "$out/demo.png" --wav "$out/demo.wav"
echo "600 frames of scripted play, headless:"
echo "Screenshot: $out/demo.png"
echo "Sound:      $out/demo.wav"

reason="neither DISPLAY nor WAYLAND_DISPLAY is set"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # The program's messages reach the terminal as they come, and are kept to
  # tell a display that does not answer from any other failure.
  errors="$(mktemp)"
  trap 'rm -f "$errors"' EXIT
  status=0
  "$root/build/src/app/kelvoran" "$roms" "$@" 2> >(tee "$errors" >&2) || status=$?
  wait  # for tee
  if [ "$status" -eq 0 ] || ! grep -q "^kelvoran: cannot start the video" "$errors"; then
    exit "$status"
  fi
  reason="the display cannot be reached"
fi
echo "No display ($reason): the headless run above is the demo."
