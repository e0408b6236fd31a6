#!/usr/bin/env bash
# Suite: The program in a real X window: record, replay headless, clips
# The real program on an Xvfb display, played with keys typed through the X
# server (xdotool): one of them rebound in the config file, a reset, F12 for a
# screenshot, Escape. Its --record file, replayed by kelvoran-headless up to the
# screenshot's frame, must draw the same picture above the frame-rate line; and
# the run as a replay link, played back by the program, the runner's picture.
# Then a plain run: F10 records a clip, Shift+F10 saves the last seconds at
# once; FFmpeg's ffprobe reads each file with the frames the program reported.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-demo-rom-set >/dev/null

source "$root/scripts/lib/program_on_display.sh"
on_display 140 199 800x600x24
mkdir -p "$XDG_CONFIG_HOME/kelvoran"
printf '[keys]\n1 = z\n' >"$XDG_CONFIG_HOME/kelvoran/kelvoran.ini"

"$root/build/src/app/kelvoran" build/demo/roms --record "$work/run.keys" 2>"$work/stderr" &
program=$!
timeout 20 xdotool search --sync --name '^Kelvoran$' >/dev/null

type_keys() {
  xdotool keydown Right; sleep 0.4; xdotool keyup Right
  xdotool keydown z; sleep 0.4; xdotool keyup z
  xdotool key r; sleep 0.3
  xdotool keydown Up; sleep 0.2; xdotool key F12; sleep 0.2; xdotool keyup Up
  sleep 0.3
  xdotool key Escape
}
type_keys
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
wait "$program"
program=

cat "$work/stderr"
frame=$(sed -n 's/.*screenshot saved to .* (after frame \([0-9]*\)).*/\1/p' "$work/stderr")
[[ -n $frame ]] || { echo "no screenshot was reported"; exit 1; }
for line in 'down right' 'down 1' 'up 1' 'down r' 'down up' 'down escape'; do
  grep -q " $line\$" "$work/run.keys" || { echo "the recording has no '$line':"; cat "$work/run.keys"; exit 1; }
done

# The replay up to the screenshot's frame.
awk -v n="$frame" '/^#/ || $1 < n' "$work/run.keys" >"$work/upto.keys"
build/tools/headless/kelvoran-headless --rom-dir build/demo/roms --frames "$frame" --input "$work/upto.keys" \
  --screenshot "$work/replay.png"

playfield() { convert "$1" -crop 224x288+0+0 +repage rgb:-; }
if cmp -s <(playfield "$work/pictures/kelvoran/kelvoran-0001.png") <(playfield "$work/replay.png"); then
  echo "the replay after frame $frame draws the program's screenshot"
else
  echo "the replay after frame $frame draws another picture than the program's screenshot"
  exit 1
fi

# The same run as a replay link, played by the program in its window: once the
# playback has finished, a screenshot; the runner playing the link to that
# frame draws it too.
build/tools/headless/kelvoran-headless --rom-dir build/demo/roms --frames 1000000 --input "$work/run.keys" \
  --replay-link "$work/run.link"
"$root/build/src/app/kelvoran" build/demo/roms --playback "https://example.org/kelvoran/#replay=$(cat "$work/run.link")" \
  2>"$work/link-stderr" &
program=$!
timeout 20 xdotool search --sync --name '^Kelvoran$' >/dev/null
for _ in $(seq 200); do grep -q 'playback finished' "$work/link-stderr" && break; sleep 0.1; done
xdotool key F12; sleep 0.3; xdotool key Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
wait "$program"
program=
cat "$work/link-stderr"
grep -q 'playing back the replay link, ' "$work/link-stderr" || { echo "the playback of the link was not shown"; exit 1; }
frame=$(sed -n 's/.*screenshot saved to .* (after frame \([0-9]*\)).*/\1/p' "$work/link-stderr")
[[ -n $frame ]] || { echo "no screenshot was reported"; exit 1; }
build/tools/headless/kelvoran-headless --rom-dir build/demo/roms --frames "$frame" --playback "$work/run.link" \
  --screenshot "$work/link-replay.png"
if cmp -s <(playfield "$work/pictures/kelvoran/kelvoran-0002.png") <(playfield "$work/link-replay.png"); then
  echo "the program's playback of the link, after frame $frame, draws the runner's picture of it"
else
  echo "the program's playback of the link, after frame $frame, draws another picture than the runner's"
  exit 1
fi

# The clip keys, in a run without --record (nothing is kept for rewind while
# one records).
export XDG_VIDEOS_DIR=$work/videos
"$root/build/src/app/kelvoran" build/demo/roms 2>"$work/stderr" &
program=$!
timeout 20 xdotool search --sync --name '^Kelvoran$' >/dev/null
sleep 2
xdotool key F10; sleep 1; xdotool key F10
xdotool key shift+F10
for _ in $(seq 300); do
  grep -q '^kelvoran: clip saved to' "$work/stderr" && grep -q '^kelvoran: last .* saved to' "$work/stderr" && break
  sleep 0.1
done
xdotool key Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
wait "$program"
program=
cat "$work/stderr"

# $1: the message's start. The file it names must hold the frames it says.
check_clip() {
  local line path frames read
  line=$(grep "^kelvoran: $1.* saved to " "$work/stderr") || fail "no '$1' saved"
  path=$(sed -n 's/.* saved to \(.*\) (\([0-9]*\) frames)$/\1/p' <<<"$line")
  frames=$(sed -n 's/.* saved to \(.*\) (\([0-9]*\) frames)$/\2/p' <<<"$line")
  [[ $path == "$XDG_VIDEOS_DIR"/* ]] || fail "'$1' not in the videos folder: $path"
  read=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$path")
  [[ $read == "$frames" ]] || fail "$path: ffprobe reads $read frames, the program said $frames"
  echo "$path: $read frames, as reported"
  last_frames=$frames
}
check_clip 'clip'
(( last_frames >= 30 )) || fail "a clip of one second has $last_frames frames"
check_clip 'last'
# Everything played since the start (about 3 s and more) is in the history.
(( last_frames >= 150 )) || fail "the last seconds hold only $last_frames frames"
