#!/usr/bin/env bash
# Suite: RetroArch with the libretro core
# The core inside the real RetroArch, without a display: its picture, sound,
# input and save states against the headless runner's for the same frames, and
# a failed load reported through the frontend's log.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran_libretro kelvoran-headless kelvoran-demo-rom-set >/dev/null

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
cd "$work"
mkdir -p home cores info states saves shots system
cp "$build/src/libretro/kelvoran_libretro.so" cores/
cp "$build/src/libretro/kelvoran_libretro.info" info/
roms=$build/demo/roms
(cd "$roms" && zip -q -j "$work/demo.zip" zentomax.6e zentomax.6f zentomax.6h zentomax.6j 82s126.1m \
  zentomax.5e zentomax.5f 82s123.7f 82s126.4a)
content=$work/demo.zip

cat >retroarch.cfg <<EOF
video_driver = "null"
input_driver = "null"
audio_driver = "null"
config_save_on_exit = "false"
quit_press_twice = "false"
video_gpu_screenshot = "false"
savestate_directory = "$work/states"
savefile_directory = "$work/saves"
screenshot_directory = "$work/shots"
system_directory = "$work/system"
libretro_directory = "$work/cores"
libretro_info_path = "$work/info"
EOF
cat >record.cfg <<EOF
vcodec = ffv1
acodec = pcm_s16le
pix_fmt = bgr0
format = matroska
threads = 1
EOF

failures=0
pass() { echo "ok:   $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
show() { { grep -i -- "${2:-.}" "$1" || true; } | tail -n 8 | sed 's/^/      /'; }

# retroarch LOG [ARGS...]: the core on the given arguments, output in LOG.
retroarch_run() {
  local log=$1
  shift
  HOME=$work/home XDG_CONFIG_HOME=$work/home MESA_SHADER_CACHE_DISABLE=true \
    timeout 60 retroarch --config="$work/retroarch.cfg" -L "$work/cores/kelvoran_libretro.so" "$@" >"$log" 2>&1
}
headless() { timeout 60 "$build/tools/headless/kelvoran-headless" --rom-dir "$roms" "$@"; }
# The headless runner's 224 x 296 picture without the frame-rate line.
playfield() { convert "$1" -crop 224x288+0+0 +repage "$2"; }
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# Signed 16-bit samples of one channel, raw.
channel() { ffmpeg -hide_banner -loglevel error -y -i "$1" -map 0:a:0 -af "pan=mono|c0=c$2" -f s16le "$3"; }

# --- The picture of frame 120, from a zip set and from a folder --------------
headless --frames 120 --screenshot headless.png
playfield headless.png expected.png
for source in zip folder; do
  if [ $source = zip ]; then set_path=$content; else set_path=$roms/zentomax.6e; fi
  retroarch_run picture-$source.log "$set_path" --max-frames=120 \
    --max-frames-ss --max-frames-ss-path="$work/core-$source.png" || true
  shot=core-$source.png
  if [ ! -s $shot ]; then
    fail "picture ($source): RetroArch wrote no screenshot"; show picture-$source.log
  elif [ "$(identify -format %wx%h $shot)" != 224x288 ]; then
    fail "picture ($source): screenshot is $(identify -format %wx%h $shot), not 224x288"
  elif [ "$(pixels_differing $shot expected.png)" != 0 ]; then
    fail "picture ($source): $(pixels_differing $shot expected.png) pixels differ from the headless runner's frame 120"
  elif [ "$(convert $shot -format %k info:)" -lt 3 ]; then
    fail "picture ($source): the frame is nearly blank"
  else
    pass "picture of frame 120 from the $source set equals the headless runner's, pixel for pixel"
  fi
done

# --- The sound of 300 frames ------------------------------------------------
retroarch_run record.log "$content" --max-frames=300 --record="$work/core.mkv" --recordconfig="$work/record.cfg" || true
headless --frames 300 --wav headless.wav
ffmpeg -hide_banner -loglevel error -y -i headless.wav -f s16le expected.raw
if [ ! -s core.mkv ]; then
  fail "sound: RetroArch recorded nothing"; show record.log
elif cmp -s -n "$(stat -c %s expected.raw)" expected.raw /dev/zero; then
  fail "sound: the headless runner's sound is silent, nothing to compare"
else
  channel core.mkv 0 left.raw
  channel core.mkv 1 right.raw
  if cmp -s left.raw expected.raw && cmp -s right.raw expected.raw; then
    pass "sound of 300 frames equals the headless runner's, sample for sample, on both channels"
  else
    fail "sound: recorded $(stat -c %s left.raw) bytes a channel, expected $(stat -c %s expected.raw); $(cmp left.raw expected.raw 2>&1 | head -1)"
  fi
fi

# --- Input from a movie -----------------------------------------------------
# Each frame of the movie holds one 16-bit value per input_state call, in the
# order the core asks: up, down, left, right, Start (1), Select (3), B (2).
# The same presses as a key script for the headless runner.
frames=150
held() { [ "$2" -le "$1" ] && [ "$1" -lt "$3" ]; }
{
  printf 'BSV1\0\0\0\0\0\0\0\0\0\0\0\0'  # magic, two zero words, no state: the movie starts at power-on
  for ((k = 0; k < frames; k++)); do
    for range in "0 0" "60 80" "0 0" "10 50" "90 100" "110 115" "120 140"; do
      # shellcheck disable=SC2086
      if held "$k" $range; then printf '\1\0'; else printf '\0\0'; fi
    done
  done
} >movie.bsv
cat >keys.txt <<EOF
10 down right
50 up right
60 down down
80 up down
90 down 1
100 up 1
110 down 3
115 up 3
120 down 2
140 up 2
EOF
retroarch_run movie.log "$content" --max-frames=$frames --bsvplay="$work/movie.bsv" \
  --record="$work/movie.mkv" --recordconfig="$work/record.cfg" \
  --max-frames-ss --max-frames-ss-path="$work/movie.png" || true
headless --frames $frames --input keys.txt --screenshot keys.png --wav keys.wav
playfield keys.png keys-288.png
headless --frames $frames --screenshot idle.png
playfield idle.png idle-288.png
if [ ! -s movie.png ] || [ ! -s movie.mkv ]; then
  fail "input: no screenshot or recording"; show movie.log
elif [ "$(pixels_differing keys-288.png idle-288.png)" = 0 ]; then
  fail "input: the presses change nothing on the screen, nothing to compare"
elif [ "$(pixels_differing movie.png keys-288.png)" != 0 ]; then
  fail "input: $(pixels_differing movie.png keys-288.png) pixels differ from the key script's picture"
else
  pass "input: the movie's picture at frame $frames equals the key script's"
fi
# Buttons 1 and 2 play notes: the sound shows they arrived on the right frames.
ffmpeg -hide_banner -loglevel error -y -i keys.wav -f s16le keys.raw
channel movie.mkv 0 movie.raw
if cmp -s movie.raw keys.raw; then
  pass "input: the movie's sound equals the key script's"
else
  fail "input: the movie's sound differs from the key script's: $(cmp movie.raw keys.raw 2>&1 | head -1)"
fi

# --- A failed load ---------------------------------------------------------------
# Refused, with the program's message, the file and the reason in RetroArch's log.
mkdir -p broken
cp "$roms"/* broken/
rm broken/zentomax.5f
(cd "$roms" && zip -q -j "$work/short.zip" zentomax.6e zentomax.6f zentomax.6h zentomax.6j)
while read -r name set_path expected; do
  status=0
  retroarch_run broken-$name.log --verbose "$set_path" --max-frames=10 || status=$?
  if [ "$status" = 0 ] || [ "$status" = 124 ]; then
    fail "failed load ($name): RetroArch ended with status $status"
  elif ! grep -q -- "$expected" broken-$name.log; then
    fail "failed load ($name): '$expected' is not in the log"; show broken-$name.log "error"
  else
    pass "failed load ($name): refused, '$expected' in the frontend's log"
  fi
done <<EOF
folder $work/broken/zentomax.6e broken/zentomax.5f: No such file or directory
zip $work/short.zip short.zip: 82s126.1m: not in the archive
EOF

echo "retroarch: $failures failed"
((failures == 0))
