#!/usr/bin/env bash
# Suite: Real window (Xvfb)
# kelvoran in a real X window on a virtual screen, driven the way a player
# would: the picture at a whole-number scale, centred, black around it, and
# the same as the headless runner's picture of the same ROM set, also after
# F11 switches a running window to full screen (kept as
# build/full-screen-switch.png) and Alt+Enter back; with
# --no-frame-rate-line the playfield alone, centred; with --scanlines at 3x the
# middle row of each line darkened, and F12's screenshot without them; an Escape
# pressed as soon as the window is on the screen ends the program with 0;
# SIGTERM or Ctrl-C (SIGINT) ends the start-up "Error" box with 1.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$(pwd)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORAN_SDL=ON >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-demo-rom-set >/dev/null
kelvoran="$root/build/src/app/kelvoran"
headless="$root/build/tools/headless/kelvoran-headless"
roms="$root/build/demo/roms"

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A display number nobody uses, and a virtual screen on it.
display=""
for number in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then display=":$number"; break; fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 1 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export SDL_AUDIODRIVER=dummy

# Starts kelvoran with the given options and waits (10 s at most) until its
# window is on the screen; sets program_pid and window.
start_program() {
  timeout 60 "$kelvoran" "$roms" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelvoran$' | head -n 1) ||
    fail "no window within 10 s: $(cat "$work/program.log")"
}

# Waits (20 s, or the given seconds, at most) for the program to end; sets
# status to its exit code.
wait_program() {
  local seconds=${1:-20}
  status=0
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    status="still running after $seconds s"
    return
  fi
  wait "$program_pid" || status=$?
  program_pid=""
}

# --- The picture ------------------------------------------------------------
"$headless" --rom-dir "$roms" --frames 120 --screenshot "$work/reference.png" >/dev/null

# Moves the program's window to the screen's corner (so all of it is on the
# screen), gives it the size asked for and takes its picture into the file.
shoot_window() {
  local width=$1 height=$2 file=$3
  timeout 10 xdotool windowmove --sync "$window" 0 0 || timeout 10 xdotool windowmove "$window" 0 0
  timeout 10 xdotool windowsize --sync "$window" "$width" "$height" ||
    timeout 10 xdotool windowsize "$window" "$width" "$height"
  sleep 1
  timeout 20 import -window "$window" "$file"
  local shot_width shot_height
  read -r shot_width shot_height < <(identify -format '%w %h\n' "$file")
  [ "$shot_width" = "$width" ] && [ "$shot_height" = "$height" ] ||
    fail "window is ${shot_width}x${shot_height}, ${width}x${height} asked for"
}

# Checks a window's picture: the reference (224 wide) at the whole scale given,
# centred, black around it, and the same as the reference but for what moves.
# Sets left and top.
check_picture() {
  local file=$1 width=$2 height=$3 scale=$4 reference=$5
  local picture_height
  picture_height=$(identify -format '%h' "$reference")
  local picture_width=$((224 * scale))
  picture_height=$((picture_height * scale))
  left=$(((width - picture_width) / 2))
  top=$(((height - picture_height) / 2))

  # Black everywhere around the picture.
  local around
  around=$(convert "$file" -fill black \
    -draw "rectangle $left,$top,$((left + picture_width - 1)),$((top + picture_height - 1))" \
    -format '%[fx:maxima]' info:)
  [ "$around" = "0" ] || fail "the area around the picture is not black (maximum $around)"

  # Inside: whole blocks of scale x scale identical pixels (no blending) ...
  convert "$file" -crop "${picture_width}x${picture_height}+${left}+${top}" +repage "$work/picture.png"
  convert "$work/picture.png" -sample "224x$((picture_height / scale))!" "$work/picture-1x.png"
  convert "$work/picture-1x.png" -sample "${picture_width}x${picture_height}!" "$work/picture-again.png"
  local blended
  blended=$(compare -metric AE "$work/picture.png" "$work/picture-again.png" null: 2>&1 || true)
  [ "$blended" = "0" ] || fail "$blended pixels differ from whole ${scale}x${scale} blocks"

  # ... showing the headless runner's picture: only what moves between the two
  # moments (counters, the moving sprites) may differ.
  local colours limit shifted
  colours=$(identify -format '%k' "$work/picture-1x.png")
  [ "$colours" -ge 8 ] || fail "the picture has only $colours colours"
  differing=$(compare -metric AE "$work/picture-1x.png" "$reference" null: 2>&1 || true)
  limit=$((224 * picture_height / scale / 20))
  [ "$differing" -le "$limit" ] 2>/dev/null ||
    fail "$differing of $((224 * picture_height / scale)) pixels differ from the headless picture (at most $limit may)"
  # The same comparison one picture pixel off must fail: the check can tell.
  shifted=$(convert "$work/picture-1x.png" -roll +1+0 png:- | compare -metric AE - "$reference" null: 2>&1 || true)
  [ "$shifted" -gt "$limit" ] 2>/dev/null || fail "a picture one pixel off passes too ($shifted differ)"
}

# Ends the program with Escape, which must give 0.
quit_program() {
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key Escape
  wait_program
  [ "$status" = "0" ] || fail "Escape ended the program with $status: $(cat "$work/program.log")"
}

start_program --window
sleep 2  # the first frames drawn
# A size that is no multiple of the picture: 2x fits (448 x 592), centred.
shoot_window 1000 700 "$work/window.png"
check_picture "$work/window.png" 1000 700 2 "$work/reference.png"
echo "picture: 2x at ($left, $top) in 1000x700, $differing pixels differ from the headless run"
quit_program

# --- The video options --------------------------------------------------------
# Without the frame-rate line: the 224 x 288 playfield alone, centred the same way.
convert "$work/reference.png" -crop 224x288+0+0 +repage "$work/playfield.png"
start_program --window --no-frame-rate-line
sleep 2
shoot_window 1000 700 "$work/window.png"
check_picture "$work/window.png" 1000 700 2 "$work/playfield.png"
[ "$top" = "62" ] || fail "the playfield alone is at row $top, 62 expected"
echo "no frame-rate line: the playfield alone at 2x at ($left, $top), $differing pixels differ from the headless run"
quit_program

# --- The switch to full screen while running -----------------------------------
# F11 from a window at 2x (448 x 592): the screen's picture is the largest whole
# scale for the screen (3x in 1280 x 1024), centred, black around it, nothing
# cut off. No window manager runs here, so nothing but the program makes the
# window grow. Alt+Enter, the other switch key, gives the window back at the 2x
# asked for.
# Waits (5 s at most) until the program's window is WIDTHxHEIGHT.
wait_window_size() {
  for _ in $(seq 1 50); do
    [ "$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ { print $2 }')" = "$1" ] && break
    sleep 0.1
  done
  sleep 0.5  # drawn at that size
}
start_program --window --scale 2
sleep 2
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key F11
wait_window_size 1280x1024
timeout 20 import -window root "$work/full-screen.png"
cp "$work/full-screen.png" "$root/build/full-screen-switch.png"
check_picture "$work/full-screen.png" 1280 1024 3 "$work/reference.png"
echo "F11 from a window: full screen at 3x at ($left, $top) in 1280x1024, $differing pixels differ from the headless run"
xdotool key alt+Return
wait_window_size 448x592
timeout 20 import -window "$window" "$work/window-again.png"
[ "$(identify -format '%w %h' "$work/window-again.png")" = "448 592" ] ||
  fail "Alt+Enter back gave a window of $(identify -format '%wx%h' "$work/window-again.png"), 448x592 expected"
check_picture "$work/window-again.png" 448 592 2 "$work/reference.png"
echo "Alt+Enter: a window at 2x again, $differing pixels differ from the headless run"
quit_program

# Scanlines at 3x, in a window sized for it (672 x 888): within each line of
# the picture the middle row is about half as bright as the two around it,
# which stay the same. F12's screenshot is the emulated screen, without them.
mkdir "$work/pictures"
XDG_PICTURES_DIR="$work/pictures" start_program --scanlines --scale 3
sleep 2
shoot_window 672 888 "$work/scanlines.png"
# Light of the rows, added up by their place in a line (0, 1, 2).
read -r first middle last < <(convert "$work/scanlines.png" -colorspace Gray -depth 8 -compress none pgm:- |
  awk 'NR == 2 { width = $1 } NR <= 3 { next }
       { for (i = 1; i <= NF; ++i) { sum[int(n / width) % 3] += $i; ++n } }
       END { print sum[0] + 0, sum[1] + 0, sum[2] + 0 }')
[ "$first" -gt 0 ] || fail "the scanline picture is black"
[ "$first" = "$last" ] || fail "the bright rows of each line differ ($first and $last)"
percent=$((100 * middle / first))
[ "$percent" -ge 45 ] && [ "$percent" -le 55 ] || fail "the middle rows have $percent % of the others' light, about 50 expected"
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key F12
for _ in $(seq 1 50); do
  [ -s "$work/pictures/kelvoran/kelvoran-0001.png" ] && break
  sleep 0.1
done
[ -s "$work/pictures/kelvoran/kelvoran-0001.png" ] || fail "F12 saved no screenshot: $(cat "$work/program.log")"
sleep 0.5  # written whole
[ "$(identify -format '%w %h' "$work/pictures/kelvoran/kelvoran-0001.png")" = "224 296" ] ||
  fail "the screenshot is not the 224 x 296 emulated screen"
differing=$(compare -metric AE "$work/pictures/kelvoran/kelvoran-0001.png" "$work/reference.png" null: 2>&1 || true)
[ "$differing" -le $((224 * 296 / 20)) ] 2>/dev/null || fail "the screenshot differs from the headless picture in $differing pixels"
echo "scanlines: middle rows at $percent % of the others' light at 3x; F12's screenshot is the emulated screen"
quit_program

# --- The first keys count -----------------------------------------------------
for mode in --window --window --window --fullscreen --fullscreen; do
  start_program "$mode"
  xdotool key Escape
  wait_program
  [ "$status" = "0" ] || fail "an Escape right after the window appeared ($mode): $status"
done
echo "early Escape: ended with 0 in each of 5 starts"

# --- Signals end the Error box --------------------------------------------------
# A ROM set that does not exist: the box titled "Error" waits for its button,
# and a signal must end the program with the failed start's code and take
# the box off the screen. Started with SIGINT at its default action, as from
# a terminal (a background job of a script would inherit it ignored). SDL
# draws the box with the X server's core fonts (xfonts-base); xdotool does not
# see it, xwininfo does. A recording asked for is left as it was, with no
# temporary file beside it.
error_box_shown() { xwininfo -root -children 2>/dev/null | grep -q '"Error"'; }
mkdir "$work/records"
for signal in TERM INT; do
  printf '# mine\n5 down 1\n9 down escape\n' >"$work/records/mine.keys"
  env --default-signal=INT "$kelvoran" "$work/no-such-set" --window --record "$work/records/mine.keys" \
    >"$work/program.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 1 100); do
    error_box_shown && break
    sleep 0.1
  done
  error_box_shown || fail "no Error box within 10 s: $(cat "$work/program.log")"
  kill -s "$signal" "$program_pid"
  wait_program 5
  [ "$status" = "1" ] || fail "SIG$signal on the Error box ended the program with $status"
  for _ in $(seq 1 50); do
    error_box_shown || break
    sleep 0.1
  done
  ! error_box_shown || fail "the Error box stayed on the screen after SIG$signal"
  [ "$(printf '# mine\n5 down 1\n9 down escape\n')" = "$(cat "$work/records/mine.keys")" ] ||
    fail "the recording was changed: $(cat "$work/records/mine.keys")"
  [ "$(ls -A "$work/records")" = "mine.keys" ] || fail "left beside the recording: $(ls -A "$work/records")"
done
echo "Error box: SIGTERM and SIGINT each ended the program with 1 and took the box away"
