#!/usr/bin/env bash
# The cycles our game's program uses in each frame, out of the 51,200 a frame
# has: the console debugger profiles every frame alone, and the work of a
# frame is what the main loop calls after its HALT (the frame interrupt
# included). Prints the busiest frames of three runs: the attract mode left
# alone (title, field guide, the demo's dives), a game with fire held (every
# flash, every dive lost) and a game of two divers.
# Wants a built tree (kelvoran-headless, kelvoran-game-rom-set).
# Usage: bench/game_frame_cycles.sh [BUILD_DIR] [FRAMES]   (default: build 6000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-6000}
runner="$build/tools/headless/kelvoran-headless"
roms="$build/game/roms"
labels="$build/demo/game/program/game.labels"
for needed in "$runner" "$roms/zentomax.6e" "$labels"; do
  [[ -e $needed ]] || { echo "missing $needed: build kelvoran-headless and kelvoran-game-rom-set first" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '' >"$out/alone.keys"
printf '10 down 3\n11 up 3\n20 down 1\n21 up 1\n200 down 1\n' >"$out/held.keys"
printf '10 down 3\n11 up 3\n14 down 3\n15 up 3\n20 down 2\n21 up 2\n' >"$out/two.keys"
for run in alone held two; do
  mkdir "$out/$run"
  {
    echo "profile on"
    for ((i = 0; i < frames; i++)); do
      echo "profile reset"
      echo "frame 1"
      echo "profile $out/$run/$i.csv"
    done
  } >"$out/commands"
  "$runner" --rom-dir "$roms" --frames $((frames + 2)) --input "$out/$run.keys" --debug --labels "$labels" \
    <"$out/commands" >/dev/null
  python3 - "$out/$run" "$frames" "$run" <<'PY'
import csv, sys
folder, frames, run = sys.argv[1], int(sys.argv[2]), sys.argv[3]
called = ("read_inputs", "take_coins_and_starts", "run_mode", "update_sound", "draw_hud")
work = []
for i in range(frames):
    with open(f"{folder}/{i}.csv") as f:
        rows = {r["routine"]: int(r["inclusive_cycles"]) for r in csv.DictReader(f)}
    work.append((sum(rows.get(name, 0) for name in called) + rows.get("frame_interrupt", 0), i + 1))
work.sort(reverse=True)
print(f"{run:6} busiest frames (cycles, frame): " + ", ".join(f"{c} @{f}" for c, f in work[:5]) +
      f"; median {sorted(c for c, _ in work)[len(work) // 2]}")
PY
done
