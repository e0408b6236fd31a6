#!/usr/bin/env bash
# Makes the seed corpus of the state loader fuzz target from real states of the
# demo ROM set, saved by kelvoran-headless: whole states in each of the input
# forms, cut and damaged ones, and small edits on the target's own base
# states. Run again when the state format or the demo program changes.
#   fuzz/make_state_seeds.sh BUILD_DIR   (a build with kelvoran-headless and the demo ROM set)
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/state_loader
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf "$out"
mkdir -p "$out"

# state FRAMES NAME [KEY SCRIPT]: the state after FRAMES frames
state() {
  printf '%b' "${3:-}" > "$scratch/keys"
  "$build/tools/headless/kelvoran-headless" --rom-dir "$build/demo/roms" --frames "$1" \
    --input "$scratch/keys" --save-state "$scratch/$2" >/dev/null
}
# seed NAME FIRST-BYTE FILE: the input byte that picks the form, then the file
with_form() { { printf "\\x$2"; cat "$3"; } > "$out/$1"; }

state 12 early
state 150 playing '20 down 1\n24 up 1\n60 down left\n90 up left\n100 down 3\n'
state 400 late '10 down 1\n14 up 1\n200 down right\n'

with_form whole-early 00 "$scratch/early"         # as saved, one frame after
with_form whole-playing 0c "$scratch/playing"     # as saved, four frames after
with_form resealed-late 01 "$scratch/late"        # through the resealing form
head -c 30000 "$scratch/playing" > "$scratch/cut"
with_form cut-short 00 "$scratch/cut"
cp "$scratch/late" "$scratch/flipped"
printf '\x5a' | dd of="$scratch/flipped" bs=1 seek=40000 conv=notrunc status=none
with_form flipped-byte 00 "$scratch/flipped"      # refused on its CRC
with_form flipped-byte-resealed 01 "$scratch/flipped"  # accepted: memory may hold anything

# Edits on the base states: form byte, base, then 3-byte offsets and XOR bytes.
# The sections lie at fixed offsets: CPU at 64, memory at 130, board at 65674,
# sound at 65684, mixer at 65729, video at 65824.
edit() { printf '%b' "$2" > "$out/$1"; }
edit base-power-on '\x02\x00'
edit base-late '\x06\x03'
edit interrupt-mode '\x02\x02\x44\x00\x00\x03'            # interrupt mode 3
edit halted-and-cycles '\x0e\x03\x4c\x00\x00\x02\x79\x00\x00\x80'  # halt flag 2, cycles left negative
edit sound-register '\x02\x03\x9d\x00\x01\x09'           # a waveform out of range
edit mixer-rate '\x02\x03\xc8\x00\x01\xff' # a voice's rate too high
edit unknown-section '\x02\x01\x18\x01\x01\x20'           # the video section's tag changed
edit section-length '\x02\x01\x1c\x01\x01\x01'           # the video section one byte longer
edit no-reseal '\x03\x02\x00\x10\x00\x01'                 # a memory byte changed, CRC left
echo "$(ls "$out" | wc -l) seeds in $out"
