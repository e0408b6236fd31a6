#!/usr/bin/env bash
# The size of a replay link for a run of our game with busy play: a coin and
# a start, then the stick held 4 to 40 frames at a time in a random direction
# and the fire button tapped during most of them (a fixed seed), for MINUTES
# minutes (default 5). Prints the number of key changes and the link's text
# length, as the runner writes it (the page's own link adds its address).
#   bench/replay_link_size.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-5}
frames=$((minutes * 3600))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$frames" >"$work/run.keys" <<'PY'
import random, sys
end = int(sys.argv[1])
r = random.Random(7)
print("10 down 3\n11 up 3\n30 down 1\n31 up 1")
frame = 120
while frame < end - 60:
    d, hold = r.choice(["left", "right", "up", "down"]), r.randint(4, 40)
    print(f"{frame} down {d}")
    if r.random() < 0.6:
        f = frame + r.randint(0, hold)
        print(f"{f} down 2\n{f + r.randint(2, 8)} up 2")
    print(f"{frame + hold} up {d}")
    frame += hold + r.randint(0, 12)
PY
build/tools/headless/kelvoran-headless --rom-dir build/game/roms --frames "$frames" --input "$work/run.keys" \
  --replay-link "$work/run.link"
echo "$minutes minutes, $(grep -c . "$work/run.keys") key changes: a link of $(($(wc -c <"$work/run.link") - 1)) characters"
