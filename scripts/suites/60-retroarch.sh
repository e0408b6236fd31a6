#!/usr/bin/env bash
# Suite: RetroArch with the libretro core
# The core inside the real RetroArch, without a display: its picture, sound,
# input and save states against the headless runner's for the same frames, and
# a failed load reported through the frontend's log.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source "$root/scripts/lib/retroarch_commands.sh"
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

# Save states, and run-ahead built on them, wherever the core's info file
# promises them to frontends.
state_checks() {
# --- Save states through the command interface ----------------------------
# RetroArch held to 60 frames a second, taking commands on its standard input:
# SAVE_STATE once it runs, LOAD_STATE once the state file is there. The
# recording must be the unbroken run's frames up to the load, then the unbroken
# run's frames again from the one after the save, to the end: picture and sound.
frames=300
retroarch_run unbroken.log "$content" --max-frames=$frames --record="$work/unbroken.mkv" \
  --recordconfig="$work/record.cfg" || true
cp retroarch.cfg commands.cfg
cat >>commands.cfg <<EOF
stdin_cmd_enable = "true"
vrr_runloop_enable = "true"
savestate_thumbnail_enable = "false"
EOF
start_state_commands commands "$work/states"
HOME=$work/home XDG_CONFIG_HOME=$work/home MESA_SHADER_CACHE_DISABLE=true \
  timeout 60 retroarch --verbose --config="$work/commands.cfg" -L "$work/cores/kelvoran_libretro.so" "$content" \
  --max-frames=$frames --record="$work/reloaded.mkv" --recordconfig="$work/record.cfg" \
  <commands >commands.log 2>&1 || true
stop_state_commands

frame_hashes() {
  ffmpeg -hide_banner -loglevel error -i "$1" -map 0:v:0 -f framemd5 - |
    awk -F, '!/^#/ { gsub(/ /, "", $6); print $6 }'
}
frame_hashes unbroken.mkv >unbroken.md5 || true
frame_hashes reloaded.mkv >reloaded.md5 || true
# The first recorded frame that is not the unbroken run's (counted from 0), and
# the earlier unbroken frame it repeats; -1 where there is none.
read -r loaded_at resumed_from < <(awk '
  NR == FNR { unbroken[FNR] = $1; next }
  !differ && $1 != unbroken[FNR] { differ = FNR; for (i = 1; i < FNR; i++) if (unbroken[i] == $1) from = i }
  END { print (differ ? differ - 1 : -1), (from ? from - 1 : -1) }' unbroken.md5 reloaded.md5)
recorded=$(wc -l <reloaded.md5)
bytes_per_frame=$((800 * 2))
if ! compgen -G "$work/states/*.state*" >/dev/null; then
  fail "save state: no state file was written"; show commands.log state
elif [ "$recorded" != "$frames" ] || [ "$loaded_at" -lt 0 ]; then
  fail "save state: $recorded frames recorded and none after a load"; show commands.log state
elif [ "$resumed_from" -lt 0 ]; then
  fail "save state: frame $loaded_at, the first after the load, is none of the unbroken run's"
elif ! cmp -s <(tail -n +$((resumed_from + 1)) unbroken.md5 | head -n $((frames - loaded_at))) \
              <(tail -n +$((loaded_at + 1)) reloaded.md5); then
  fail "save state: after the load the pictures part from the unbroken run's"
else
  channel unbroken.mkv 0 unbroken.raw
  channel reloaded.mkv 0 reloaded.raw
  if cmp -s -n $((loaded_at * bytes_per_frame)) unbroken.raw reloaded.raw &&
     cmp -s -n $(((frames - loaded_at) * bytes_per_frame)) \
       -i $((resumed_from * bytes_per_frame)):$((loaded_at * bytes_per_frame)) unbroken.raw reloaded.raw; then
    pass "save state: loaded after frame $loaded_at, the run goes on from frame $resumed_from as the unbroken one, picture and sound"
  else
    fail "save state: the pictures go on as in the unbroken run but the sound does not"
  fi
fi

# --- Run-ahead -----------------------------------------------------------------
# Two frames of run-ahead: every frame RetroArch runs one frame unheard and
# unseen, saves a state, runs on to the frame two ahead, which it shows and
# plays, and loads the state back. Only a state that loads exactly keeps every
# shown picture and every frame's sound the unbroken run's, two frames on.
cp retroarch.cfg runahead.cfg
cat >>runahead.cfg <<EOF
run_ahead_enabled = "true"
run_ahead_frames = "2"
run_ahead_secondary_instance = "false"
EOF
HOME=$work/home XDG_CONFIG_HOME=$work/home MESA_SHADER_CACHE_DISABLE=true \
  timeout 60 retroarch --verbose --config="$work/runahead.cfg" -L "$work/cores/kelvoran_libretro.so" "$content" \
  --max-frames=$frames --record="$work/runahead.mkv" --recordconfig="$work/record.cfg" >runahead.log 2>&1 || true
frame_hashes runahead.mkv >runahead.md5 || true
channel runahead.mkv 0 runahead.raw || true
if [ "$(wc -l <runahead.md5)" != "$frames" ]; then
  fail "run-ahead: $(wc -l <runahead.md5) frames recorded, not $frames"; show runahead.log "run.ahead\|state"
elif ! cmp -s <(tail -n +3 unbroken.md5) <(head -n $((frames - 2)) runahead.md5); then
  fail "run-ahead: the pictures are not the unbroken run's two frames ahead"; show runahead.log "run.ahead\|state"
elif ! cmp -s -n $(((frames - 2) * bytes_per_frame)) -i $((2 * bytes_per_frame)):0 unbroken.raw runahead.raw; then
  fail "run-ahead: the sound is not the unbroken run's two frames ahead"
else
  pass "run-ahead of two frames: every picture and every frame's sound is the unbroken run's two frames on"
fi

# --- Rewind -------------------------------------------------------------------
# Rewind on, a state every frame; thirty one-frame REWIND presses through
# standard input. Every recorded picture must be one of the unbroken run's, in
# its order, each step either the next frame or a step back; and the presses
# must have stepped back.
cp commands.cfg rewind.cfg
cat >>rewind.cfg <<EOF
rewind_enable = "true"
rewind_granularity = "1"
rewind_buffer_size = "20"
EOF
mkfifo rewind-commands
(
  exec 3>rewind-commands
  sleep 1.5
  for ((i = 0; i < 30; i++)); do echo REWIND >&3; sleep 0.02; done
  sleep 10
) &
feeder=$!
HOME=$work/home XDG_CONFIG_HOME=$work/home MESA_SHADER_CACHE_DISABLE=true \
  timeout 60 retroarch --verbose --config="$work/rewind.cfg" -L "$work/cores/kelvoran_libretro.so" "$content" \
  --max-frames=$frames --record="$work/rewind.mkv" --recordconfig="$work/record.cfg" \
  <rewind-commands >rewind.log 2>&1 || true
stop_state_commands
frame_hashes rewind.mkv >rewind.md5 || true
# "unknown N" or "jump N" (recorded frame N is none of the unbroken run's, or
# more than one frame on from the one before), else "ok STEPS_BACK".
read -r verdict detail < <(awk '
  NR == FNR { index_of[$1] = FNR; next }
  !($1 in index_of) { print "unknown", FNR - 1; bad = 1; exit }
  { i = index_of[$1]; if (FNR > 1 && i > last + 1) { print "jump", FNR - 1; bad = 1; exit }
    if (FNR > 1 && i <= last) back++; last = i }
  END { if (!bad) print "ok", back + 0 }' unbroken.md5 rewind.md5)
if [ "$(wc -l <rewind.md5)" != "$frames" ]; then
  fail "rewind: $(wc -l <rewind.md5) frames recorded, not $frames"; show rewind.log "rewind\|state"
elif [ "$verdict" != ok ]; then
  fail "rewind: recorded frame $detail is $verdict against the unbroken run"
elif [ "$detail" -eq 0 ]; then
  fail "rewind: the REWIND presses never stepped back"; show rewind.log "rewind\|state"
else
  pass "rewind: $detail steps back, every picture one of the unbroken run's, in its order"
fi
}
if grep -q '^savestate = "true"' info/kelvoran_libretro.info; then
  state_checks
else
  echo "skip: save states and run-ahead: the core's info file declares no save states"
fi

# --- A failed load ---------------------------------------------------------------
# Refused, with the program's message, the file and the reason in RetroArch's log;
# and content the program would refuse as a ROM set, beside or inside a good set.
mkdir -p broken
cp "$roms"/* broken/
rm broken/zentomax.5f
mkdir -p beside
cp "$roms"/* beside/
echo "not a ROM" >beside/readme.txt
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
text-file $work/beside/readme.txt beside/readme.txt: not a zip archive
inside-zip $work/demo.zip/zentomax.6e demo.zip/zentomax.6e/zentomax.6e: Not a directory
EOF

echo "retroarch: $failures failed"
((failures == 0))
