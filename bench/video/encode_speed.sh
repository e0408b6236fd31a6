#!/usr/bin/env bash
# How fast kelvoran-headless --video encodes: our game's attract mode for
# FRAMES frames at the default scale (672 x 864) into an MP4 and a WebM, and
# the same run without a video for the emulation's own share. Prints frames a
# second (wall clock) and the files' sizes. Real time is 60 frames a second.
#
# usage: bench/video/encode_speed.sh [BUILD_DIR] [FRAMES]   (defaults: build, 3600)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
frames="${2:-3600}"
headless="$build/tools/headless/kelvoran-headless"
roms="$build/game/roms"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

echo "build: $build, $frames frames"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

# Runs the runner with the given outputs; prints the frames a second.
timed() {
  local label="$1"; shift
  local start end
  start=$(date +%s.%N)
  "$headless" --rom-dir "$roms" --frames "$frames" "$@"
  end=$(date +%s.%N)
  awk -v f="$frames" -v s="$start" -v e="$end" -v l="$label" \
    'BEGIN { printf "%-28s %8.1f frames a second (%.1f s)\n", l, f / (e - s), e - s }'
}

timed "no video" --dump-memory "$out/m.bin"
for container in mp4 webm mkv; do
  timed "$container, scale 3" --video "$out/run.$container"
  echo "  $(du -k "$out/run.$container" | cut -f1) KB"
done
