#!/usr/bin/env bash
# The long run: the demo for 100,000 frames (about 28 minutes of emulated time)
# headless. Prints the peak resident memory of runs of 1,000 and 100,000
# frames, without and with --wav (it should stay flat: nothing grows with the
# length of a run), and runs the long one with every output twice to compare
# the files byte for byte. Wants a built tree: scripts/run-demo.sh or
#   cmake --build build --target kelvoran-headless kelvoran-demo-rom-set
# Usage: bench/long_run.sh [BUILD_DIR] [FRAMES]   (default: build 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-100000}
runner="$build/tools/headless/kelvoran-headless"
roms="$build/demo/roms"
for needed in "$runner" "$roms/zentomax.6e"; do
  [[ -e $needed ]] || { echo "missing $needed: build kelvoran-headless and kelvoran-demo-rom-set first" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs the runner with the given arguments; prints "peak-KB seconds".
measure() {
  /usr/bin/time -f '%M %e' -o "$out/time" "$runner" --rom-dir "$roms" "$@" >/dev/null
  cat "$out/time"
}

printf '%-8s %-10s %12s %10s\n' frames outputs "peak RSS MB" seconds
for n in 1000 "$frames"; do
  read -r kb s < <(measure --frames "$n")
  printf '%-8s %-10s %12.1f %10s\n' "$n" none "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$s"
  read -r kb s < <(measure --frames "$n" --wav "$out/a.wav")
  printf '%-8s %-10s %12.1f %10s\n' "$n" wav "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$s"
done

# Two whole runs with every output, compared byte for byte.
for run in 1 2; do
  "$runner" --rom-dir "$roms" --frames "$frames" --wav "$out/s$run.wav" \
    --dump-memory "$out/m$run.bin" --screenshot "$out/p$run.png" >/dev/null
done
for file in s.wav m.bin p.png; do
  a="$out/${file%%.*}1.${file#*.}"
  b="$out/${file%%.*}2.${file#*.}"
  if cmp -s "$a" "$b"; then
    echo "identical: ${file#*.} ($(stat -c %s "$a") bytes)"
  else
    echo "DIFFERENT: ${file#*.}" >&2
    exit 1
  fi
done
