#!/usr/bin/env bash
# Runs the game's attract mode for 100,000 frames (about 28 minutes of board
# time) in the headless runner and checks that it stayed on course: a frame
# interrupt every frame, a shallow stack, the program ROM and the interrupt
# vector table untouched. Needs a built tree (build/ or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
frames="${KELVORAN_GAME_SOAK_FRAMES:-100000}"
cmake --build "$build" -j"$(nproc)" --target kelvoran_game_headless_test kelvoran-headless kelvoran-game-rom-set
echo "Attract mode, $frames frames:"
KELVORAN_GAME_SOAK_FRAMES="$frames" "$build/tests/game/kelvoran_game_headless_test" \
  --gtest_filter='Game.AttractModeLeftAloneStaysOnCourse'
