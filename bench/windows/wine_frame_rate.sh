#!/usr/bin/env bash
# Measures kelvoran.exe under Wine in Xvfb on the demo ROM set: frames per
# second (counted from Wine's trace of the per-frame copy to the screen) and
# the processor time taken by the program and by wineserver, over a window of
# SECONDS (default 20) after a warm-up. For comparison it measures the Linux
# program (build/src/app/kelvoran) the same way, by processor time, with its
# own frame-rate readout kept in a screenshot.
#   bench/windows/wine_frame_rate.sh [SECONDS]
# Needs build-windows/ (cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
# and build/ with the demo ROM set and the SDL program.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${1:-20}
warmup=5
exe=$root/build-windows/src/app/kelvoran.exe
linux_program=$root/build/src/app/kelvoran
roms=$root/build/demo/roms
ticks=$(getconf CLK_TCK)

run=$(mktemp -d /tmp/kelvoran-wine-bench.XXXXXX)
xvfb_pid=""
cleanup() {
  WINEPREFIX=$run/prefix timeout 20 wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$run/display" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$run/display")"
export HOME=$run/home WINEPREFIX=$run/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
timeout 180 wineboot -i >/dev/null 2>&1
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Default"\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"Default"="1024x768"\n' >"$run/desktop.reg"
timeout 120 wine regedit /S "$(winepath -w "$run/desktop.reg")" >/dev/null 2>&1

# Processor time (user + system) of process $1 in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits up to 120 s for a process whose command line matches $1; prints its id.
wait_process() {
  local id
  for _ in $(seq 120); do id=$(pgrep -f "$1" | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }; sleep 1; done
  return 1
}
cpu_share() { awk -v t="$1" -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.0f%%", 100 * t / hz / s }'; }

echo "Wine: $(wine --version), $seconds s after a ${warmup} s warm-up"
# Wine traces every BltFast call; each frame makes exactly one.
(cd "$roms" && WINEDEBUG=-all,trace+ddraw timeout $((seconds + 240)) wine "$exe" 2>&1 |
  grep --line-buffered -F 'BltFast' >"$run/copies" || true) &
run_pid=$!
program=$(wait_process "^$exe")
for _ in $(seq 120); do xdotool search --name '^Kelvoran$' >/dev/null 2>&1 && break; sleep 1; done
sleep $warmup
server=""
for id in $(pgrep -x 'wineserver(64)?'); do  # this prefix's server
  tr '\0' '\n' <"/proc/$id/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server=$id
done
p0=$(cpu_ticks "$program"); s0=$(cpu_ticks "$server"); c0=$(wc -l <"$run/copies")
sleep "$seconds"
p1=$(cpu_ticks "$program"); s1=$(cpu_ticks "$server"); c1=$(wc -l <"$run/copies")
import -window root "$run/wine.png" && cp "$run/wine.png" build-windows/wine-frame-rate.png
xdotool mousemove 100 100 key Escape
wait "$run_pid"
awk -v c=$((c1 - c0)) -v s="$seconds" 'BEGIN { printf "Wine: %.1f frames per second\n", c / s }'
echo "Wine: kelvoran.exe $(cpu_share $((p1 - p0))) of one core, wineserver $(cpu_share $((s1 - s0)))"

if [ -x "$linux_program" ]; then
  (cd "$roms" && timeout $((seconds + 60)) "$linux_program" >/dev/null 2>&1 || true) &
  run_pid=$!
  program=$(wait_process "^$linux_program")
  sleep $warmup
  p0=$(cpu_ticks "$program")
  sleep "$seconds"
  p1=$(cpu_ticks "$program")
  import -window root "$run/linux.png" && cp "$run/linux.png" build/linux-frame-rate.png
  xdotool mousemove 100 100 key Escape
  wait "$run_pid"
  echo "Linux (SDL): kelvoran $(cpu_share $((p1 - p0))) of one core; its readout: build/linux-frame-rate.png"
fi
