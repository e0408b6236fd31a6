#!/usr/bin/env bash
# Suite: Debugger view (Xvfb)
# kelvoran full screen in a real 1280 x 720 X display on our game, with the
# assembler's labels: F9 opens the debugger, which stops the CPU at the start
# of the next frame and shows the disassembly there, labels in place of
# addresses (read back from the screen by OCR), the frame numbered from
# power-on, every panel whole: the close button's text, the voices. Its
# console shows many lines of answers, long ones wrapped; its Step button runs
# one instruction; F9 lets go and the game runs on; Escape ends the program
# normally. The panels are whole at 1280 x 1024 and 2560 x 1440 too. On a C
# program (the debugger tests' own, built with sdcc) with its debug records,
# a stop on a C line shows the source beside the disassembly, that line lit.
# The view's Events tab lists what the last frame wrote to the sound, sprite and
# video registers and its interrupt, by cycle, and a click on one takes the
# listing to the instruction that made it; the Profile tab shows the
# routines' cycles; the memory view says what its shades mean and shades
# the bytes touched. With a coin played in at a known frame, back frame shows
# the picture as it was at that frame's start: the headless runner's picture
# of it, pixel for pixel. The shots of
# the open view are kept as build/debugger-view.png, build/debugger-view-c.png,
# build/debugger-events.png, build/debugger-profiler.png and
# build/debugger-memory.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
command -v tesseract >/dev/null || scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-game-rom-set kelvoran-c-test-program >/dev/null
kelvoran=$root/build/src/app/kelvoran
headless=$root/build/tools/headless/kelvoran-headless
roms=$root/build/game/roms
labels=$root/build/demo/game/program/game.labels

source "$root/scripts/lib/program_on_display.sh"

# The game's own frame counter (the word at frame_count) runs behind the frames
# since power-on by the frames its start-up takes: the headless runner says by how many.
"$headless" --rom-dir "$roms" --frames 300 --dump-memory "$work/memory.bin" >/dev/null
counted=$(od -An -tu2 -j $((0x4C00)) -N2 "$work/memory.bin" | tr -d ' ')
behind=$((300 - counted))

# Starts the program full screen on a fresh display of SIZE (WxH), with any
# further arguments given, and lets it play.
start_program() {
  [[ -n $xvfb ]] && { kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; }
  on_display 281 320 "$1x24"
  width=${1%x*}
  height=${1#*x}
  "$kelvoran" "$roms" --fullscreen --labels "$labels" "${@:2}" 2>"$work/stderr" &
  program=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelvoran$' | head -n 1) || fail "no window"
  xdotool mousemove $((width / 2)) $((height - 20))  # over the picture, away from the panels
  sleep 2
}
ends_normally() {
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  status=0
  wait "$program" || status=$?
  program=
  [[ $status == 0 ]] || fail "the program ended with $status"
}

# The screen's text as OCR reads it, of the left third (or the right with
# `right`): blown up four times and smoothed, so the 13-pixel font reads well
# (at a view scale of 2 its letters are twice as big already).
read_screen() {
  local third=$((width / 3)) from=0
  [[ ${2:-} == right ]] && from=$((width - third))
  blow=4
  ((height >= 1440)) && blow=2
  import -window root "$work/$1.png"
  convert "$work/$1.png" -crop "${third}x${height}+${from}+0" +repage -filter point -resize "$((blow * 100))%" \
    -blur 0x2 -colorspace gray -negate -threshold 60% "$work/$1-ocr.png"
  tesseract "$work/$1-ocr.png" "$work/$1" --psm 6 txt tsv >/dev/null 2>&1 || fail "tesseract failed"
}
# Fails, showing what OCR read, unless screen NAME's text holds PATTERN.
expect_text() { grep -q -- "$2" "$work/$1.txt" || { cat "$work/$1.txt"; fail "$3"; }; }
# Where OCR read WORD on screen NAME: "X Y" on the display, or nothing.
where() {
  awk -F'\t' -v word="$2" -v blow="$blow" \
    '$12 == word { printf "%d %d\n", ($7 + $9 / 2) / blow, ($8 + $10 / 2) / blow; exit }' \
    "$work/$1.tsv"
}
# Where OCR read a word matching PATTERN on a screen read with `right`.
where_right() {
  awk -F'\t' -v pattern="$2" -v blow="$blow" -v from=$((width - width / 3)) \
    '$12 ~ pattern { printf "%d %d\n", from + ($7 + $9 / 2) / blow, ($8 + $10 / 2) / blow; found = 1; exit }
     END { exit !found }' "$work/$1.tsv"
}
# Types COMMANDs into the console (its field right under its title bar).
console() {
  local x y
  read -r x y < <(where open Console) || fail "no console on the screen"
  xdotool mousemove "$x" $((y + 26)) click 1
  sleep 0.5
  for command in "$@"; do
    xdotool type --delay 50 "$command"
    xdotool key Return
  done
  xdotool mousemove $((width / 2)) $((height - 20))
}
# The playfield as the window shows it at 1280 x 720 (twice its size, in the
# middle), at its own size, beside the frame-rate line.
playfield() {
  import -window root "$work/$1-screen.png"
  convert "$work/$1-screen.png" -crop 448x576+416+64 +repage -sample 50% "$work/$1.png"
}
# A click held down over a few of the view's frames, twice: here the pointer
# reaches the view only with a click, and a tab takes a click only once the
# pointer was over it the frame before. (Choosing a tab or an event twice is
# choosing it once.)
press() {
  for _ in 1 2; do
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
  done
  xdotool mousemove $((width / 2)) $((height - 20))
  sleep 0.5
}
same_picture() { [[ $(compare -metric AE "$1" "$2" null: 2>&1 || true) == 0 ]]; }
# Waits up to 10 s for the playfield to be the picture PNG, saved as NAME.
playfield_becomes() {
  for _ in $(seq 40); do
    playfield "$1"
    same_picture "$work/$1.png" "$2" && return 0
    sleep 0.25
  done
  return 1
}

# A coin goes in in the frame whose end the game's counter reads 0110 at,
# which changes the picture: what going back shows is told from what it
# left. A game starts 130 frames later, so the picture moves once the view
# lets go. (The line far on keeps the playback, and its message at its end,
# away.)
coin=$((0x110 + behind - 1))
printf '%d down 3\n%d up 3\n%d down 1\n%d up 1\n100000 up 3\n' $coin $((coin + 6)) $((coin + 130)) $((coin + 134)) \
  >"$work/coin.txt"
printf '%d down 3\n' $coin >"$work/coin-headless.txt"
"$headless" --rom-dir "$roms" --frames $coin --screenshot "$work/frame-before-coin.png" >/dev/null
"$headless" --rom-dir "$roms" --frames $((coin + 1)) --input "$work/coin-headless.txt" \
  --screenshot "$work/frame-after-coin.png" >/dev/null
for shot in before-coin after-coin; do
  convert "$work/frame-$shot.png" -crop 224x288+0+0 +repage "$work/frame-$shot.png"
done
! same_picture "$work/frame-before-coin.png" "$work/frame-after-coin.png" || fail "the coin does not change the picture"

start_program 1280x720 --playback "$work/coin.txt"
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

# Whole at 1280 x 720: the close button's text, and on the right the three
# voices down to their last line.
expect_text open 'F9: close' "the close button does not read F9: close"
read_screen board right
expect_text board 'Voices' "no voices panel on the screen"
[[ $(grep -c 'frequency .*volume' "$work/board.txt") == 3 ]] ||
  { cat "$work/board.txt"; fail "not all three voices whole on the screen"; }
echo "ok:   at 1280x720 the close button reads F9: close and all three voices are on the screen"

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

# The console: the list of commands, many lines of answers at once, the long
# ones wrapped whole.
frame=$(grep -o 'frame [0-9]*, stopped' "$work/open.txt" | grep -o '[0-9]*') || fail "no frame number in the stop"
((frame > 60)) || fail "frame $frame after two seconds of play"
((frame < coin)) || fail "the stop came at frame $frame, past the coin's at $coin"
console help
sleep 1
read_screen console
# The window shows the list's last lines, as many as it holds.
for text in 'colours, sound' 'instructions run' 'save FILE' 'quit'; do
  expect_text console "$text" "the console does not show \"$text\" of the command list"
done
echo "ok:   the console shows the commands' many lines, long ones wrapped"

# The profile on, on to the start of the frame after the coin's: its
# picture. That stop's frame is counted from power-on: the game's own
# counter there reads 0110 (hexadecimal digits OCR reads well), its start-up
# frames added. Back a frame: the picture before the coin.
console 'profile on' "frame $((coin + 1 - frame))"
playfield_becomes after-coin "$work/frame-after-coin.png" || fail "after the coin's frame the picture is not the machine's"
console 'memory frame_count 2'
sleep 1
read_screen counted
expect_text counted "frame $((coin + 1)), stopped" "the stop does not say frame $((coin + 1))"
# (OCR may take the font's dotted zero for an O, a 1 for an l or I.)
tr a-z A-Z <"$work/counted.txt" | tr OIL 011 | grep -q '4C00: 10 01' ||
  { cat "$work/counted.txt"; fail "at frame $((coin + 1)) the game has not counted 0110 frames (its start-up takes $behind)"; }
echo "ok:   frame $((coin + 1)) counts from power-on: the game's counter plus the frames of its start-up"
console 'back frame'
playfield_becomes before-coin "$work/frame-before-coin.png" ||
  fail "back at the start of frame $coin the picture is not the one the machine showed there"
echo "ok:   back frame shows the picture the machine showed at that frame's start"

# The Events tab: the last whole frame's writes, the frame interrupt's
# re-arming among them, each with its cycle, address and routine; a click on
# that line takes the listing to the instruction. (OCR may read a 5 as S, and
# the colour chips before the kinds as letters.)
# (Its tab between the Board tab and the Profile tab, as the first screen
# showed them: OCR reads it badly.)
read -r px py < <(where_right board '^Profile$') || { cat "$work/board.txt"; fail "no Profile tab"; }
bx=$(awk -F'\t' -v blow="$blow" -v y="$py" -v from=$((width - width / 3)) \
  '$12 == "Board" && (($8 + $10 / 2) / blow - y)^2 < 25 { print int(from + ($7 + $9 / 2) / blow); exit }' "$work/board.tsv")
[[ -n $bx ]] || { cat "$work/board.txt"; fail "no Board tab"; }
press $(((bx + px) / 2)) "$py"
read_screen events right
cp "$work/events.png" "$root/build/debugger-events.png"
for text in 'sound' 'sprite' 'video' 'interrupt [5S]000 = ' 'frame_in.errup' 'cycle'; do
  expect_text events "$text" "the Events tab does not show \"$text\""
done
read -r x y < <(where_right events '^frame_in.errup') || fail "no event in frame_interrupt to click"
press "$x" "$y"
read_screen event-clicked
expect_text event-clicked 'from an event' "a click on an event does not take the listing there"
# (The line marked * is the one gone to: ld (INPUT0),a, lit, reads badly.)
expect_text event-clicked '^\* .*(INPUT' "the listing is not at the instruction that armed the interrupt"
echo "ok:   the Events tab lists the frame's writes by cycle; a click takes the listing to the one that wrote"

# The Profile tab: the routines since profile on, busiest first.
press "$px" "$py"
read_screen profile right
cp "$work/profile.png" "$root/build/debugger-profiler.png"
for text in 'Reset' 'routine' 'calls' 'excl/frame' 'main_loop' 'put_tile'; do
  expect_text profile "$text" "the Profile tab does not show \"$text\""
done
echo "ok:   the Profile tab shows each routine's calls and cycles"

# The memory view: its shades' legend, and bytes written, read and never
# touched in its colours.
cp "$work/profile.png" "$root/build/debugger-memory.png"
for text in 'read' 'written' 'run' 'untouched'; do
  expect_text profile "$text" "the memory view's legend does not show \"$text\""
done
shaded() {
  convert "$work/profile.png" -crop "$((width / 3))x$((height / 5))+$((width - width / 3))+$((height - height / 5))" +repage \
    -fuzz 12% -fill white -opaque "$1" -fill black +opaque white -format '%[fx:mean*w*h]' info:
}
(($(shaded '#F24D40') > 200)) || fail "no byte shaded as written in the memory view"
(($(shaded '#4073F2') > 200)) || fail "no byte shaded as read in the memory view"
echo "ok:   the memory view shades the bytes written and read, with its legend"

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

ends_normally
echo "ok:   Escape ends the program with exit code 0"

# Larger screens: the panels as whole, the biggest at twice the size.
for size in 1280x1024 2560x1440; do
  start_program "$size"
  xdotool key F9
  sleep 2
  read_screen "cpu-$size"
  read_screen "board-$size" right
  expect_text "cpu-$size" 'F9: close' "at $size the close button does not read F9: close"
  [[ $(grep -c 'frequency .*volume' "$work/board-$size.txt") == 3 ]] ||
    { cat "$work/board-$size.txt"; fail "at $size not all three voices are whole on the screen"; }
  xdotool key F9  # lets go: Escape is the program's again
  sleep 1
  ends_normally
  echo "ok:   at $size the close button reads F9: close and all three voices are on the screen"
done

# A C program stopped on one of its lines: the source beside the listing.
c_program=$root/build/tests/debugger/c_program/c_program
roms=$c_program/roms
labels=$c_program/program.cdb
start_program 1280x720
xdotool key F9
sleep 2
read_screen c-open
read -r x y < <(where c-open Console) || fail "no console on the screen"
xdotool mousemove "$x" $((y + 26)) click 1
sleep 0.5
for command in 'break program.c:46' 'continue'; do
  xdotool type --delay 50 "$command"
  xdotool key Return
done
xdotool mousemove $((width / 2)) $((height - 20))
sleep 1
read_screen c-line
cp "$work/c-line.png" "$root/build/debugger-view-c.png"
# (OCR may set a space after the file name's dot, or read l as I.)
expect_text c-line 'main at program\. *c:46' "the stop does not name main and program.c:46"
expect_text c-line '[lI]d a, *(ticks)' "the listing does not name the C global ticks"
expect_text c-line '46 *lives--' "no C source line 46 beside the disassembly"
expect_text c-line '43 *unsigned char seen = tick' "no C source around line 46"
# Lit: the stop's line in the colour of PC's instruction, the others not.
lit() {
  local box
  box=$(awk -F'\t' -v word="$2" -v blow="$blow" \
    '$12 ~ word { printf "%dx%d+%d+%d\n", $9 / blow + 2, $10 / blow + 2, $7 / blow - 1, $8 / blow - 1; exit }' \
    "$work/$1.tsv")
  [[ -n $box ]] || fail "OCR did not find $2"
  convert "$work/$1.png" -crop "$box" +repage -fuzz 12% -fill black +opaque '#FFE061' -fill white -opaque '#FFE061' \
    -format '%[fx:mean>0.05]' info:
}
[[ $(lit c-line '^lives--') == 1 ]] || fail "the stop's C line is not lit"
[[ $(lit c-line '^seen$') == 0 ]] || fail "another C line is lit too"
echo "ok:   stopped on a C line, the view shows the source beside the disassembly, that line lit"
xdotool key F9
sleep 1
ends_normally
