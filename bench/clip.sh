#!/usr/bin/env bash
# What recording a clip (F10) adds to the program's CPU share while playing.
#
# usage: bench/clip.sh [BUILD_DIR] [SECONDS]   (defaults: build, 30)
#
# kelvoran in a window on a virtual X screen (Xvfb), software renderer, the
# demo for SECONDS after a 3-second start: once as it is, once with F10
# pressed at the start (the clip's encoder thread counted with the process).
# The figures depend on what else the machine is doing: say how loaded it was.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${2:-30}"
kelvoran="$build/src/app/kelvoran"
roms="$build/demo/roms"
ticks_per_second=$(getconf CLK_TCK)
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

cpu_of() { awk -v t="$ticks_per_second" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }

display=""
for number in $(seq 140 180); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then display=":$number"; break; fi
done
Xvfb "$display" -screen 0 1280x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
videos=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$videos"' EXIT
sleep 2

# $1: 1 to record a clip. Prints the CPU share of one core.
measure() {
  DISPLAY="$display" XDG_VIDEOS_DIR="$videos" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
    "$kelvoran" "$roms" --window >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  DISPLAY="$display" xdotool search --pid "$pid" --onlyvisible windowfocus >/dev/null 2>&1 || true
  [ "$1" = 1 ] && DISPLAY="$display" xdotool key F10
  local cpu_start wall_start cpu_end wall_end
  cpu_start=$(cpu_of "$pid"); wall_start=$(date +%s.%N)
  sleep "$seconds"
  cpu_end=$(cpu_of "$pid"); wall_end=$(date +%s.%N)
  [ "$1" = 1 ] && DISPLAY="$display" xdotool key F10 && sleep 2
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v c="$cpu_end" -v d="$cpu_start" -v w="$wall_end" -v v="$wall_start" \
    'BEGIN { printf "%.1f %% of one core\n", 100 * (c - d) / (w - v) }'
}

echo "playing, ${seconds} s:                 $(measure 0)"
echo "playing and recording a clip:   $(measure 1)"
ls -l "$videos"/kelvoran 2>/dev/null | tail -n +2 | sed 's/^/  /'
