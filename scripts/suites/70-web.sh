#!/usr/bin/env bash
# Suite: Web version in Node and headless Chromium
# The emulation libraries' tests built for WebAssembly and run under Node
# through CTest; then the page in Debian's Chromium, driven by puppeteer-core
# against a local server: the same picture and sound as the headless runner
# for the same keys, keys, a gamepad and touch reaching the board, dropped ROM
# sets (every zip of the ROM-set reader's table giving what it gives in the
# program), a player's sets kept in the browser, keys rebound in the settings,
# states in slots 0 to 9, the high score and the settings across a reload,
# rewind by key and by touch landing on the runner's frames, the Clip button's
# and the last 30 seconds' WebM files read by ffprobe, and 60 frames a second
# in real time; then the page as an installed
# app: nothing missing to install it, a new build waiting for the player, and
# with the server stopped and the network cut, a reload that plays our game;
# a minute's run shared as a link and replayed in a fresh page to the
# runner's picture, bad links refused, and the page's link played by the runner.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/web_build.sh

NATIVE_TARGETS="kelvoran-headless kelvoran-demo-rom-set emulator_frame_bench" WEB_TARGETS=all web_build
ctest --test-dir build-web --output-on-failure -j"$(nproc)"
npm ci --prefix web --no-audit --no-fund --loglevel=error

work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# What the page must match, from the native build.
headless=$root/build/tools/headless/kelvoran-headless
frames=600
cp demo/game/screenshot-keys.txt "$work/keys.txt"
echo $frames >"$work/frames.txt"
"$headless" --rom-dir build/game/roms --frames $frames --input "$work/keys.txt" \
  --screenshot "$work/expected.png" --wav "$work/expected.wav"
convert "$work/expected.png" -crop 224x288+0+0 +repage -depth 8 "rgba:$work/expected.rgba"
# Where the page's rewind button must land: 400 frames played, held for 100.
# (The runner takes no key script line past its run.)
for at in from:400 to:300; do
  awk -v n="${at#*:}" '/^#/ || $1 < n' "$work/keys.txt" >"$work/rewind-keys.txt"
  "$headless" --rom-dir build/game/roms --frames "${at#*:}" --input "$work/rewind-keys.txt" --screenshot "$work/rewind-${at%%:*}.png"
  convert "$work/rewind-${at%%:*}.png" -crop 224x288+0+0 +repage -depth 8 "rgba:$work/rewind-${at%%:*}.rgba"
done
python3 - "$work" <<'PY'
import sys, wave, zlib
work = sys.argv[1]
with wave.open(f"{work}/expected.wav") as w:
    open(f"{work}/expected.s16", "wb").write(w.readframes(w.getnframes()))
PY
(cd build/demo/roms && zip -q -j "$work/demo.zip" ./*)
# A zip that lacks one file, with the program's message for it; and one whose
# member's bytes no longer match its CRC.
(cd build/demo/roms && zip -q -j "$work/lacking.zip" ./* -x zentomax.5f)
(cd "$work" && ! "$headless" --rom-dir lacking.zip --frames 1 2>"$work/lacking.err")
sed 's/^kelvoran-headless: //' "$work/lacking.err" >"$work/lacking-message.txt"
python3 - "$work" <<'PY'
import sys, zipfile
work = sys.argv[1]
with zipfile.ZipFile(f"{work}/damaged.zip", "w", zipfile.ZIP_STORED) as z:
    z.writestr("zentomax.6e", bytes(range(256)) * 16)
data = bytearray(open(f"{work}/damaged.zip", "rb").read())
data[100] ^= 0xFF  # inside the stored member's bytes
open(f"{work}/damaged.zip", "wb").write(data)
PY
# The table of zip archives, good and broken, and the program's outcome for each.
python3 tests/romset/zip_cases.py --write "$work/zips" "$headless"
# A loose file of 1.1 GB (sparse: no disk is spent) of which only the first
# bytes count, in a set the program plays.
mkdir "$work/big-set"
cp build/game/roms/* "$work/big-set/"
truncate -s 1100M "$work/big-set/zentomax.6e"
"$headless" --rom-dir "$work/big-set" --frames 1 --save-state "$work/big.state"
python3 -c 'import sys, zlib; print("%08X" % zlib.crc32(open(sys.argv[1], "rb").read()[16:52]))' \
  "$work/big.state" >"$work/big-identity.txt"
"$headless" --rom-dir build/demo/roms --frames 1 --save-state "$work/demo.state"
# Its picture after 300 frames with no key, for the set kept in the browser.
"$headless" --rom-dir build/demo/roms --frames 300 --screenshot "$work/demo-expected.png"
convert "$work/demo-expected.png" -crop 224x288+0+0 +repage -depth 8 "rgba:$work/demo-expected.rgba"
# The set's identity: the CRC-32 of the nine CRCs a state's header records.
python3 -c 'import sys, zlib; print("%08X" % zlib.crc32(open(sys.argv[1], "rb").read()[16:52]))' \
  "$work/demo.state" >"$work/demo-identity.txt"
mkdir "$work/rom-set"
cp build/game/roms/* "$work/rom-set/"
head -c 100 build/game/roms/zentomax.6f >"$work/rom-set/zentomax.6f"
(cd "$work/rom-set" && ls) >"$work/short-files.txt"
(cd "$work" && ! "$headless" --rom-dir rom-set --frames 1 2>"$work/short.err")
sed 's/^kelvoran-headless: //' "$work/short.err" >"$work/short-message.txt"

# A minute of busy play for the replay links: a coin, a start, then the stick
# and the fire button changing every few frames; the runner's own link for it
# (for the figure).
python3 - "$work" <<'PY'
import random, sys
r = random.Random(60)
lines = ["10 down 3", "11 up 3", "30 down 1", "31 up 1"]
frame = 120
while frame < 3600 - 60:
    d, hold = r.choice(["left", "right", "up", "down"]), r.randint(4, 30)
    lines.append(f"{frame} down {d}")
    if r.random() < 0.6:
        f = frame + r.randint(0, hold)
        lines += [f"{f} down 2", f"{f + r.randint(2, 8)} up 2"]
    lines.append(f"{frame + hold} up {d}")
    frame += hold + r.randint(0, 12)
open(f"{sys.argv[1]}/minute-keys.txt", "w").write("\n".join(lines) + "\n")
open(f"{sys.argv[1]}/minute-frames.txt", "w").write("3600\n")
PY
"$headless" --rom-dir build/game/roms --frames 3600 --input "$work/minute-keys.txt" --replay-link "$work/minute.link"

python3 web/serve.py build-web/site 0 >"$work/server.txt" &
server=$!
for _ in $(seq 50); do [ -s "$work/server.txt" ] && break; sleep 0.1; done
url=$(head -n 1 "$work/server.txt")

node web/tests/page_test.mjs "$url" "$work" build-web/site
# The WebM code's duration patch on the shapes of file it meets, made from
# the frames of the clip the page made, read by ffprobe.
node web/tests/webm_test.mjs "$work/last-30s.webm" "$work"

# The page's shared link, played by the runner: the page's minute again, its
# high score restored where the page restored it.
"$headless" --rom-dir build/game/roms --playback "$work/page-link.txt" --screenshot "$work/page-link.png"
convert "$work/page-link.png" -crop 224x288+0+0 +repage -depth 8 "rgba:$work/page-link.rgba"
cmp "$work/page-link.rgba" "$work/page-minute.rgba"
echo "ok:   the page's shared link, played by the runner, ends on the page's picture of its last frame"
echo "figure: a minute's replay link: $(wc -c <"$work/page-link.txt") bytes from the page (with its address), $(($(wc -c <"$work/minute.link") - 1)) characters of text from the runner"

# Figures for the notes: the module's size; the core's time per frame natively
# (the page's own is among the page's figures above).
wasm=build-web/site/kelvoran.wasm
echo "figure: module $(stat -c %s $wasm) bytes, $(gzip -9c $wasm | wc -c) gzip-compressed; kelvoran.js $(stat -c %s build-web/site/kelvoran.js) bytes"
build/bench/emulator/emulator_frame_bench --benchmark_min_time=1 2>/dev/null | sed -n 's/^BM_EmulatorFrame */figure: native core time per frame: /p'
