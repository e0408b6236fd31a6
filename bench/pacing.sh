#!/usr/bin/env bash
# What running the demo costs the processor, and how steady the frames are.
#
# usage: bench/pacing.sh [BUILD_DIR] [SECONDS]   (defaults: build, 60)
#
# 1. kelvoran in a window on a virtual X screen (Xvfb) with SDL's software
#    renderer: the process's CPU time over SECONDS of the demo at 60 fps
#    (emulation, pacing and presentation).
# 2. The same without an X server, on SDL's dummy video driver: no X traffic,
#    but the software renderer still converts and scales every frame into
#    memory, so this is an upper bound for emulation and pacing.
# 3. kelvoran-headless over 600 frames as fast as it runs: the emulation's own
#    CPU share at 60 fps, with neither pacing nor presentation.
# 4. pacing_bench (when the build has it): the frame clock on the real counter
#    with real sleeps; the spread of the frame start times and the cost of the
#    waiting.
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

# Runs kelvoran with the given environment for SECONDS after a 3-second start;
# prints its CPU share of one core.
measure_program() {
  env "$@" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software "$kelvoran" "$roms" --window >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  kill -0 "$pid" 2>/dev/null || { echo "kelvoran did not keep running" >&2; return 1; }
  local cpu_start wall_start cpu_end wall_end
  cpu_start=$(cpu_of "$pid")
  wall_start=$(date +%s.%N)
  sleep "$seconds"
  cpu_end=$(cpu_of "$pid")
  wall_end=$(date +%s.%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v c="$cpu_end" -v d="$cpu_start" -v w="$wall_end" -v v="$wall_start" \
    'BEGIN { printf "%.1f %% of one core\n", 100 * (c - d) / (w - v) }'
}

display=""
for number in $(seq 140 180); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then display=":$number"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 2

echo "1. kelvoran --window under Xvfb, software renderer, ${seconds} s: $(measure_program DISPLAY="$display")"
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
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
