#!/usr/bin/env bash
# What running the demo costs the processor, and how steady the frames are.
#
# usage: bench/pacing.sh [BUILD_DIR] [SECONDS]   (defaults: build, 60)
#
# 1. kelvoran in a window on a virtual X screen (Xvfb) with SDL's software
#    renderer: the process's CPU time over SECONDS of the demo at 60 fps
#    (emulation, pacing and presentation), and the frames it ran a second
#    (from a --record of a key pressed at the start and at the end); the
#    same with --scanlines and with --vsync, and with an on-screen message up
#    all the time (the volume keys pressed every second, the config file they
#    write to in a temporary folder).
# 2. The same without an X server, on SDL's dummy video driver: no X traffic,
#    but the software renderer still converts and scales every frame into
#    memory, so this is an upper bound for emulation and pacing.
# 3. kelvoran-headless over 600 frames as fast as it runs: the emulation's own
#    CPU share at 60 fps, with neither pacing nor presentation.
# 4. pacing_bench (when the build has it): the frame clock on the real counter
#    with real sleeps; the spread of the frame start times and the cost of the
#    waiting.
# 5. kelvoran --window and bare_sdl_loop side by side on the same X screen
#    for the same SECONDS: the bare loop shows a frame of the demo the way the
#    SDL backend presents one, at the same scale and 60 Hz, sleeping between
#    frames without watching a counter. The program's CPU share as a ratio to
#    the loop's is what pacing, emulation and the rest of the program add;
#    then the same with the rewind history off.
# The figures depend on what else the machine is doing: say how loaded it was.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${2:-60}"
kelvoran="$build/src/app/kelvoran"
headless="$build/tools/headless/kelvoran-headless"
roms="$build/demo/roms"
ticks_per_second=$(getconf CLK_TCK)

echo "build: $build"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

# CPU seconds (user + system) of a process so far.
cpu_of() { awk -v t="$ticks_per_second" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }

# Runs kelvoran with the given environment (words up to "--") and options
# for SECONDS after a 3-second start; prints its CPU share of one core and,
# when the environment names a DISPLAY, the frames it ran a second: a key is
# pressed at the start and at the end of the SECONDS and the recording says
# at which frames they arrived.
measure_program() {
  local environment=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do environment+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local x_display="" messages=""
  for word in "${environment[@]}"; do
    case "$word" in
      DISPLAY=*) x_display="${word#DISPLAY=}" ;;
      PRESS_VOLUME_KEYS=*) messages=1 ;;
    esac
  done
  local keys
  keys="$(mktemp -d)/run.keys"
  env "${environment[@]}" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software "$kelvoran" "$roms" --window \
    --record "$keys" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  kill -0 "$pid" 2>/dev/null || { echo "kelvoran did not keep running" >&2; return 1; }
  # The keys go to kelvoran's window, whatever else is on the screen.
  if [ -n "$x_display" ]; then
    DISPLAY="$x_display" xdotool search --pid "$pid" --onlyvisible windowfocus >/dev/null 2>&1 || true
  fi
  local cpu_start wall_start cpu_end wall_end companion_start="" companion_end=""
  [ -n "$companion" ] && companion_start=$(cpu_of "$companion")
  cpu_start=$(cpu_of "$pid")
  wall_start=$(date +%s.%N)
  [ -n "$x_display" ] && DISPLAY="$x_display" xdotool key Left
  local presser=""
  if [ -n "$messages" ] && [ -n "$x_display" ]; then
    # "volume 90 %", "volume 100 %": a new message every second, each up 2 s.
    (while true; do
      DISPLAY="$x_display" xdotool key minus; sleep 1
      DISPLAY="$x_display" xdotool key equal; sleep 1
    done) &
    presser=$!
  fi
  sleep "$seconds"
  if [ -n "$presser" ]; then kill "$presser"; wait "$presser" 2>/dev/null || true; fi
  [ -n "$x_display" ] && DISPLAY="$x_display" xdotool key Left
  cpu_end=$(cpu_of "$pid")
  wall_end=$(date +%s.%N)
  [ -n "$companion" ] && companion_end=$(cpu_of "$companion")
  sleep 0.2  # the second key recorded
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  local frames=""
  if [ -n "$x_display" ]; then
    frames=$(awk -v w="$wall_end" -v v="$wall_start" '$2 == "down" && $3 == "left" { f[n++] = $1 }
      END { if (n >= 2) printf ", %.2f frames a second", (f[n - 1] - f[0]) / (w - v); else printf ", (no frame count)" }' "$keys")
  fi
  rm -rf "$(dirname "$keys")"
  awk -v c="$cpu_end" -v d="$cpu_start" -v w="$wall_end" -v v="$wall_start" -v f="$frames" \
    -v b="$companion_end" -v a="$companion_start" \
    'BEGIN { printf "%.1f %% of one core%s", 100 * (c - d) / (w - v), f
             if (b != "") printf ";\n   bare_sdl_loop beside it: %.1f %% of one core; the program costs %.2f times the loop",
                                 100 * (b - a) / (w - v), (b - a > 0 ? (c - d) / (b - a) : 0)
             printf "\n" }'
}

companion=""  # a process whose CPU time measure_program samples with the program's
display=""
for number in $(seq 140 180); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then display=":$number"; break; fi
done
# Wide enough for the program centred and the bare loop at the left edge side
# by side, each at 3x (the usable height picks the scale).
Xvfb "$display" -screen 0 2400x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 2

echo "1. kelvoran --window under Xvfb, software renderer, ${seconds} s: $(measure_program DISPLAY="$display")"
echo "   the same with --scanlines (3x):                     $(measure_program DISPLAY="$display" -- --scanlines)"
echo "   the same with --vsync:                              $(measure_program DISPLAY="$display" -- --vsync)"
echo "   the same with --vsync --scanlines:                  $(measure_program DISPLAY="$display" -- --vsync --scanlines)"
config_home=$(mktemp -d)
echo "   the same with a message always up:                  $(measure_program DISPLAY="$display" XDG_CONFIG_HOME="$config_home" PRESS_VOLUME_KEYS=1)"
rm -rf "$config_home"
echo "2. kelvoran --window, dummy video driver, ${seconds} s:           $(measure_program SDL_VIDEODRIVER=dummy)"

# User plus system time of 600 frames (10 s of play at 60 fps).
TIMEFORMAT='%U %S'
read -r user system < <({ time "$headless" --rom-dir "$roms" --frames 600 >/dev/null 2>&1; } 2>&1)
awk -v u="$user" -v s="$system" \
  'BEGIN { printf "3. emulation alone (kelvoran-headless, 600 frames in %.2f CPU s): %.1f %% of one core at 60 fps\n", u + s, 100 * (u + s) / 10 }'

if [ -x "$build/bench/pacing/pacing_bench" ]; then
  echo "4. frame clock with real sleeps, 1 ms of busy work per frame, ${seconds} s:"
  "$build/bench/pacing/pacing_bench" "$seconds" 1000 | sed 's/^/   /'
else
  echo "4. (no pacing_bench in this build)"
fi
bare="$build/bench/pacing/bare_sdl_loop"
if [ -x "$bare" ]; then
  shots=$(mktemp -d)
  "$headless" --rom-dir "$roms" --frames 120 --screenshot "$shots/frame.png" >/dev/null 2>&1
  DISPLAY="$display" SDL_RENDER_DRIVER=software "$bare" "$shots/frame.png" $((2 * seconds + 20)) >/dev/null 2>&1 &
  companion=$!
  echo "5. side by side, ${seconds} s: kelvoran --window $(measure_program DISPLAY="$display")"
  # Without the rewind history (on by default), which keeps a state every frame.
  config_home=$(mktemp -d)
  mkdir -p "$config_home/kelvoran"
  printf '[rewind]\nenabled = false\n' >"$config_home/kelvoran/kelvoran.ini"
  echo "   the same, the rewind history off: $(measure_program DISPLAY="$display" XDG_CONFIG_HOME="$config_home")"
  rm -rf "$config_home"
  kill "$companion" 2>/dev/null || true
  wait "$companion" 2>/dev/null || true
  companion=""
  rm -rf "$shots"
else
  echo "5. (no bare_sdl_loop in this build)"
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
