#!/usr/bin/env bash
# Suite: Debugger view (Xvfb)
# kelvoran full screen in a real X display on our game, with the assembler's
# labels: F9 opens the debugger, which stops the CPU at the start of the next
# frame and shows the disassembly there, labels in place of addresses (read
# back from the screen by OCR). Its Step button runs one instruction; F9 lets
# go and the game runs on; Escape ends the program normally. The shot of the
# open view is kept as build/debugger-view.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
command -v tesseract >/dev/null || scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-game-rom-set >/dev/null
kelvoran=$root/build/src/app/kelvoran
roms=$root/build/game/roms
labels=$root/build/demo/game/program/game.labels

source "$root/scripts/lib/program_on_display.sh"
on_display 281 320 1280x1024x24

"$kelvoran" "$roms" --fullscreen --labels "$labels" 2>"$work/stderr" &
program=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelvoran$' | head -n 1) || fail "no window"
xdotool mousemove 640 1000
sleep 2

# The screen's text as OCR reads it: blown up, so the 13-pixel font reads well.
read_screen() {
  import -window root "$work/$1.png"
  convert "$work/$1.png" -crop 420x1024+0+0 +repage -filter point -resize 300% -colorspace gray -negate \
    -threshold 60% "$work/$1-ocr.png"
  tesseract "$work/$1-ocr.png" "$work/$1" --psm 6 txt tsv >/dev/null 2>&1 || fail "tesseract failed"
}
# Fails, showing what OCR read, unless screen NAME's text holds PATTERN.
expect_text() { grep -q -- "$2" "$work/$1.txt" || { cat "$work/$1.txt"; fail "$3"; }; }
# Where OCR read WORD on screen NAME: "X Y" on the display, or nothing.
where() {
  awk -F'\t' -v word="$2" '$12 == word { printf "%d %d\n", ($7 + $9 / 2) / 3, ($8 + $10 / 2) / 3; exit }' \
    "$work/$1.tsv"
}

read_screen before
xdotool key F9
sleep 2
read_screen open
cp "$work/open.png" "$root/build/debugger-view.png"
expect_text open 'Debugger' "F9 opened no debugger window"
expect_text open 'stopped a' "the debugger did not stop the CPU"
# A frame starts in the frame interrupt's handler: the listing names it
# (OCR may take its t for a k), PC's line is its first instruction, and the
# registers are there.
expect_text open 'frame_in.errup' "no label frame_interrupt in the disassembly"
expect_text open '^> .*push af' "PC's line is not the handler's push af"
expect_text open 'SP 4FEE' "no registers (SP 4FEE)"
echo "ok:   F9 stops the CPU and shows the disassembly at frame_interrupt with its label, and the registers"

# Stopped, the picture stands still.
import -window root "$work/still.png"
sleep 1
import -window root "$work/still-later.png"
[[ $(compare -metric AE "$work/still.png" "$work/still-later.png" null: 2>&1 || true) == 0 ]] ||
  fail "the screen changes while the CPU is stopped"

# Step: one instruction on, PC on the handler's second push.
read -r x y < <(where open Step) || fail "no Step button on the screen"
xdotool mousemove "$x" "$y" click 1
sleep 1
read_screen stepped
expect_text stepped '^> .*push h' "Step did not go on to push hl"
expect_text stepped 'SP 4FEC' "the registers do not show the push (SP 4FEC)"
echo "ok:   Step runs one instruction: PC on the next, SP two bytes lower"

# F9 lets go: the game runs on, the view gone.
xdotool key F9
sleep 2
read_screen closed
! grep -q 'Debugger' "$work/closed.txt" || fail "F9 did not close the view"
# The attract screens stand still for a while at times: up to 10 s.
import -window root "$work/running.png"
moved=no
for _ in $(seq 10); do
  sleep 1
  import -window root "$work/running-later.png"
  [[ $(compare -metric AE "$work/running.png" "$work/running-later.png" null: 2>&1 || true) != 0 ]] && { moved=yes; break; }
done
[[ $moved == yes ]] || fail "the game does not run on after the view closed"
echo "ok:   F9 again lets go; the game runs on"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$program" || status=$?
program=
[[ $status == 0 ]] || fail "the program ended with $status"
echo "ok:   Escape ends the program with exit code 0"
