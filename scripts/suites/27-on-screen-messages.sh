#!/usr/bin/env bash
# Suite: On-screen messages (Xvfb)
# kelvoran in a real X window, paused, saving its state with F5: the message
# appears over the picture in a translucent box and goes again about 2 s
# later while the program stays paused; the PAUSED mark stays. Neither the
# saved state, nor its picture, nor an F12 screenshot taken while a message
# is up holds the message: the screenshot and the slot's picture are the
# headless replay's pictures of their frames, and the state is the replay's
# machine after the frame the window showed, going on to the replay's next
# picture. At 1x in a window and full screen the
# message stays inside the picture, black around it as before.
# The menu (Tab) in the same window: drawn while no frames run, a key bound
# anew through it driving the board and kept in the config file beside the
# player's comments, and two slots saved and loaded back through it. Its keys
# page in words (read with OCR), an empty slot said to be empty in one line,
# and messages below the menu's text while it is open, at 1x, 2x and full
# screen.
# With --watch, a set rebuilt under the running program: "ROM set reloaded"
# over the new program's picture, and a half-written set told once.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran kelvoran-headless kelvoran-demo-rom-set >/dev/null
kelvoran=$root/build/src/app/kelvoran
headless=$root/build/tools/headless/kelvoran-headless
roms=$root/build/demo/roms

source "$root/scripts/lib/program_on_display.sh"
on_display 241 280 1280x1024x24

# Starts kelvoran with the given options and waits until its window is up.
start_program() {
  "$kelvoran" "$roms" "$@" 2>"$work/stderr" &
  program=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelvoran$' | head -n 1) || fail "no window"
  sleep 1
}
end_program() {
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  wait "$program" || fail "the program ended with $?"
  program=
}
# The window as NAME-window.png, and its picture at 1x as NAME.png (whole
# scale x scale blocks, sampled).
shot() { import -window "$window" "$work/$1-window.png" && convert "$work/$1-window.png" -sample 224x296! "$work/$1.png"; }
# Pixels that differ between two 1x pictures, within rows FROM..TO-1.
differing() {
  convert "$1" "$2" -crop "224x$(($4 - $3))+0+$3" +repage -compose difference -composite \
    -threshold 0 -format '%[fx:mean*w*h]' info:
}
# The rows two 1x pictures differ in: "FIRST LAST", or nothing.
rows_differing() {
  convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null |
    sed -n 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\2 \1/p' | awk '{ print $1, $1 + $2 - 1 }'
}

start_program --scale 2 --record "$work/run.keys"
import -window "$window" "$work/start.png"
[[ $(identify -format '%wx%h' "$work/start.png") == 448x592 ]] || fail "the window is not 2x the picture"

# Paused, with the pause's own message gone: the picture stands still.
xdotool key p
sleep 3
shot paused
xdotool key F5
sleep 0.5
shot saved
sleep 2.5
shot later
[[ $(ls "$XDG_DATA_HOME"/kelvoran/*.state | wc -l) == 1 ]] || fail "no state was saved"
state=$work/paused.state  # the slot itself is saved again below
cp "$XDG_DATA_HOME"/kelvoran/*.state "$state"
cp "$XDG_DATA_HOME"/kelvoran/*.png "$work/paused-slot.png"  # the slot's picture, for the menu

# The message: in the lower part of the picture only, and gone 3 s after F5
# without a frame being run.
[[ $(differing "$work/paused.png" "$work/saved.png" 0 296) != 0 ]] || fail "F5 changed nothing on the screen"
read -r first last < <(rows_differing "$work/paused.png" "$work/saved.png")
((first >= 148 && last < 296)) || fail "the picture changed in rows $first..$last, not only where the messages go"
[[ $(differing "$work/paused.png" "$work/later.png" 0 296) == 0 ]] || fail "the message was still up 3 s after F5"
cp "$work/saved-window.png" "$work/message-window.png"
echo "F5's message covered rows $first..$last of the picture while paused, and went again"

# F12 while F5's message is up (it stays 2 s): the screenshot is the
# replay's picture.
xdotool key p
sleep 0.5
xdotool key F5
sleep 0.3
xdotool key F12
sleep 0.3
shot running
end_program
frame=$(sed -n 's/.*screenshot saved to .* (after frame \([0-9]*\)).*/\1/p' "$work/stderr")
[[ -n $frame ]] || fail "no screenshot was reported"
awk -v n="$frame" '/^#/ || $1 < n' "$work/run.keys" >"$work/upto.keys"
"$headless" --rom-dir "$roms" --frames "$frame" --input "$work/upto.keys" --screenshot "$work/replay.png" >/dev/null
shot_png=$work/pictures/kelvoran/kelvoran-0001.png
[[ $(differing "$shot_png" "$work/replay.png" 0 288) == 0 ]] ||
  fail "the F12 screenshot after frame $frame is not the replay's picture"
echo "the F12 screenshot after frame $frame is the replay's picture, without the messages on the screen"

# The state: the frame it was saved after is the replay's frame with the
# same memory; the paused window showed that frame's picture under its
# marks, and the state loaded headless goes on from there as the replay does.
"$headless" --rom-dir "$roms" --load-state "$state" --frames 0 --dump-memory "$work/state.bin" >/dev/null
saved_after=
for ((n = frame; n > 0; n--)); do
  "$headless" --rom-dir "$roms" --frames "$n" --input "$work/upto.keys" --dump-memory "$work/replay.bin" >/dev/null
  if cmp -s "$work/state.bin" "$work/replay.bin"; then saved_after=$n; break; fi
done
[[ -n $saved_after ]] || fail "no frame of the replay before $frame has the saved state's memory"
"$headless" --rom-dir "$roms" --frames "$saved_after" --input "$work/upto.keys" --screenshot "$work/at-save.png" >/dev/null
[[ $(differing "$work/at-save.png" "$work/paused.png" 24 288) == 0 ]] ||
  fail "the paused window did not show the replay's picture of frame $saved_after"
[[ $(differing "$work/at-save.png" "$work/paused.png" 0 24) != 0 ]] || fail "no PAUSED mark at the top"
[[ $(differing "$work/at-save.png" "$work/paused-slot.png" 0 288) == 0 ]] ||
  fail "the slot's picture is not the replay's picture of frame $saved_after (a message or mark in it?)"
"$headless" --rom-dir "$roms" --load-state "$state" --frames 1 --screenshot "$work/state-on.png" >/dev/null
"$headless" --rom-dir "$roms" --frames $((saved_after + 1)) --input "$work/upto.keys" --screenshot "$work/replay-on.png" >/dev/null
[[ $(differing "$work/state-on.png" "$work/replay-on.png" 0 288) == 0 ]] ||
  fail "the saved state goes on to another picture than the replay"
echo "the state saved after frame $saved_after holds the replay's machine; the window showed its picture under the marks"

# At 1x in a window, and full screen (3x on this screen): the message lies
# in the lower half of the picture, which is where it was placed, and the
# black around the picture stays black.
for mode in "--scale 1" --fullscreen; do
  rm -f "$XDG_DATA_HOME"/kelvoran/*.state
  # shellcheck disable=SC2086
  start_program $mode
  xdotool key p
  sleep 3
  import -window "$window" "$work/before.png"
  xdotool key F5
  sleep 0.5
  import -window "$window" "$work/after.png"
  end_program
  read -r output_width output_height < <(identify -format '%w %h\n' "$work/after.png")
  scale=$((output_width / 224 < output_height / 296 ? output_width / 224 : output_height / 296))
  picture_width=$((224 * scale))
  picture_height=$((296 * scale))
  left=$(((output_width - picture_width) / 2))
  top=$(((output_height - picture_height) / 2))
  box=$(convert "$work/before.png" "$work/after.png" -compose difference -composite -threshold 0 -format '%@' info:)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "$mode: F5 changed nothing on the screen ($box)"
  read -r w h x y <<<"${BASH_REMATCH[*]:1}"
  ((x >= left && x + w <= left + picture_width && y >= top + picture_height / 2 && y + h <= top + picture_height)) ||
    fail "$mode: the message covers ${w}x${h} at ($x, $y), the picture is ${picture_width}x${picture_height} at ($left, $top)"
  around=$(convert "$work/after.png" -fill black \
    -draw "rectangle $left,$top,$((left + picture_width - 1)),$((top + picture_height - 1))" -format '%[fx:maxima]' info:)
  [[ $around == 0 ]] || fail "$mode: the area around the picture is not black"
  echo "$mode: the message covers ${w}x${h} at ($x, $y) of the ${scale}x picture at ($left, $top), inside it"
  cp "$work/after.png" "$work/message${mode// /}.png"
done

# The menu (Tab): drawn over the picture while no frames run. Through it,
# button 1 is bound to Z, and Z then drives the board's button 1 (the
# recording speaks of the board); the config file keeps the player's comments
# and gets only the changed line.
rm -rf "$XDG_DATA_HOME/kelvoran"
mkdir -p "$XDG_CONFIG_HOME/kelvoran"
config=$XDG_CONFIG_HOME/kelvoran/kelvoran.ini
printf '; my keys\n[keys]\n1 = 1 ; the coin\n\n; my sound\n[sound]\nvolume = 80\n' >"$config"
start_program --scale 2 --record "$work/menu.keys"
sleep 1.5  # the "recording to" notice goes first: its end must not fall between the shots below
import -window "$window" "$work/before-menu.png"
xdotool key Tab
sleep 0.5
import -window "$window" "$work/menu.png"
sleep 0.5
import -window "$window" "$work/menu-later.png"
[[ $(compare -metric AE "$work/before-menu.png" "$work/menu.png" null: 2>&1 || true) != 0 ]] ||
  fail "Tab drew no menu"
[[ $(compare -metric AE "$work/menu.png" "$work/menu-later.png" null: 2>&1 || true) == 0 ]] ||
  fail "the picture changed under the open menu"
xdotool key --delay 80 Down Down Down Down Return Down Down Down Down Return z Escape Escape
sleep 0.3
xdotool keydown z
sleep 0.3
xdotool keyup z
sleep 0.3
end_program
grep -q " down 1\$" "$work/menu.keys" && grep -q " up 1\$" "$work/menu.keys" ||
  fail "Z, bound to button 1 in the menu, did not reach the board: $(cat "$work/menu.keys")"
expected=$'; my keys\n[keys]\n1 = z ; the coin\n\n; my sound\n[sound]\nvolume = 80'
[[ $(cat "$config") == "$expected" ]] || fail "the config file is now: $(cat "$config")"
grep -q "Button 1 is now key Z" "$work/stderr" || fail "the rebinding was not said"
echo "the menu opened with Tab; Z bound to button 1 in it reached the board; the config file kept its comments"

# Slots 1 and 2 saved from the menu at two moments; each loaded back from it
# while paused (no frame runs after the load) and saved again to slot 5 or 6
# is the same machine.
start_program --scale 2
xdotool key --delay 80 Tab Down Return Down Return Escape Escape
sleep 1.5
xdotool key --delay 80 Tab Down Return Down Down Return Escape Escape
sleep 0.3
slot() { echo "$XDG_DATA_HOME"/kelvoran/*."$1".state; }
[[ -f $(slot 1) && -f $(slot 2) ]] || fail "slots 1 and 2 were not saved from the menu"
xdotool key p
xdotool key --delay 80 Tab Down Down Return Down Return
xdotool key --delay 80 Tab Down Return Down Down Down Down Down Return Escape Escape
xdotool key --delay 80 Tab Down Down Return Down Down Return
xdotool key --delay 80 Tab Down Return Down Down Down Down Down Down Return Escape Down Return
sleep 0.5
import -window "$window" "$work/menu-slots.png"
xdotool key --delay 80 Escape Escape
end_program
memory() { "$headless" --rom-dir "$roms" --load-state "$1" --frames 0 --dump-memory "$2" >/dev/null; }
for pair in "1 5" "2 6"; do
  read -r saved again <<<"$pair"
  grep -q "slot $saved: state loaded from" "$work/stderr" || fail "slot $saved was not loaded"
  memory "$(slot "$saved")" "$work/slot$saved.bin"
  memory "$(slot "$again")" "$work/slot$again.bin"
  cmp -s "$work/slot$saved.bin" "$work/slot$again.bin" || fail "slot $saved loaded from the menu is another machine"
done
cmp -s "$work/slot1.bin" "$work/slot2.bin" && fail "slots 1 and 2 hold the same machine"
echo "slots 1 and 2, saved and loaded from the menu, each came back as the machine it saved"
[[ -e imgui.ini ]] && fail "Dear ImGui wrote imgui.ini into the current directory"

# The text of a 2x shot as OCR reads it (NAME.png to NAME.txt): back to 1x,
# blown up and smoothed, so the 13-pixel bitmap font reads well.
read_text() {
  convert "$work/$1.png" -sample 50% -resize 400% -blur 0x2 -colorspace gray -negate -threshold 55% "$work/$1-ocr.png"
  tesseract "$work/$1-ocr.png" "$work/$1" --psm 6 txt >/dev/null 2>&1 || fail "tesseract failed"
}
# Fails, showing what OCR read, unless NAME's text holds PATTERN.
expect_text() { grep -q -- "$2" "$work/$1.txt" || { cat "$work/$1.txt"; fail "$3"; }; }

# The keys page speaks of what each control does, and of keys and buttons in
# words; the config file's names are not on it. It shows the rows around the
# chosen one: its top, and from Back up its end. What OCR reads is in the
# screenshots' .txt beside them.
rm -rf "$XDG_CONFIG_HOME/kelvoran" "$XDG_DATA_HOME/kelvoran"
start_program --scale 2
xdotool key --delay 80 Tab Down Down Down Down Return
sleep 0.5
import -window "$window" "$work/keys-top.png"
xdotool key --delay 80 Up Up
sleep 0.5
import -window "$window" "$work/keys-end.png"
read_text keys-top
read_text keys-end
expect_text keys-top 'Button 1' "the keys page does not say Button 1"
# (OCR may read the D for an O.)
expect_text keys-top '[DO]-pad up' "the keys page does not name the d-pad in words"
expect_text keys-end 'Slot down' "the keys page does not say Slot down"
expect_text keys-end 'Frame advance' "the keys page does not say Frame advance"
expect_text keys-end 'Quit Escape' "the keys page does not name Escape as SDL does"
expect_text keys-end 'Rewind Backspace' "the keys page does not name Backspace as SDL does"
if grep -q 'slotdown\|frameadvance\|dpup\|volumeup' "$work/keys-top.txt" "$work/keys-end.txt"; then
  cat "$work/keys-top.txt" "$work/keys-end.txt"
  fail "the keys page shows the config file's names"
fi
echo "the keys page names the controls, keys and buttons in words"

# An empty slot: loaded from the menu's load page, the line under the slots
# and the message in the menu both say so in a few words; loaded with F8
# while the menu is closed (the slot the menu chose), one short line over the
# picture; stderr still has the whole reason.
xdotool key --delay 80 Escape Escape Tab Down Down Return Down Down Down Down Return
sleep 0.4
import -window "$window" "$work/empty-slot-menu.png"
read_text empty-slot-menu
# (OCR may read "is" as "1s" or "15".)
expect_text empty-slot-menu 'Slot 4 [i1l][s5] empty' "the menu did not say that slot 4 is empty"
xdotool key --delay 80 Escape Escape p
sleep 3  # paused, the picture stands still; the messages have gone
import -window "$window" "$work/before-f8.png"
xdotool key F8
sleep 0.4
import -window "$window" "$work/empty-slot.png"
box=$(convert "$work/before-f8.png" "$work/empty-slot.png" -compose difference -composite -threshold 0 -format '%@' info:)
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "F8 on an empty slot showed nothing ($box)"
((BASH_REMATCH[2] <= 2 * 17)) || fail "F8 on an empty slot covered ${box} of the picture, more than one line"
read_text empty-slot
expect_text empty-slot 'Slot 4 [i1l][s5] empty' "F8 on the empty slot 4 did not say Slot 4 is empty"
grep -q "slot 4: state not loaded: cannot open" "$work/stderr" || fail "stderr lost the whole reason"
end_program
echo "an empty slot is said to be empty in one line, in the menu and over the picture ($box)"

# Messages while the menu is open have their own place at the bottom of its
# panel, below all of the menu's text, at 1x, 2x and full screen: slot 1
# saved on the save page, whose rows and the line under them fill the panel
# down to its bottom, and the same page once the message has gone.
for mode in "--scale 1" "--scale 2" --fullscreen; do
  rm -rf "$XDG_DATA_HOME/kelvoran"
  # shellcheck disable=SC2086
  start_program $mode
  # The start's own notice (this set keeps no high score) goes first, so the
  # two pictures differ by the save's message alone.
  sleep 2.5
  xdotool key --delay 80 Tab Down Return Down Return
  sleep 0.3
  import -window "$window" "$work/menu-message.png"
  sleep 2.5
  import -window "$window" "$work/menu-no-message.png"
  xdotool key --delay 80 Escape Escape
  end_program
  read -r output_width output_height < <(identify -format '%w %h\n' "$work/menu-message.png")
  scale=$((output_width / 224 < output_height / 296 ? output_width / 224 : output_height / 296))
  picture_width=$((224 * scale))
  picture_height=$((296 * scale))
  left=$(((output_width - picture_width) / 2))
  top=$(((output_height - picture_height) / 2))
  inset=$((4 * scale + 1))
  panel="$((picture_width - 2 * inset))x$((picture_height - 2 * inset))+$((left + inset))+$((top + inset))"
  text=$(convert "$work/menu-no-message.png" -crop "$panel" +repage -colorspace gray -threshold 70% -format '%@' info:)
  [[ $text =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "$mode: no menu on the screen ($text)"
  text_bottom=$((top + inset + BASH_REMATCH[4] + BASH_REMATCH[2]))
  box=$(convert "$work/menu-no-message.png" "$work/menu-message.png" -compose difference -composite -threshold 0 \
    -format '%@' info:)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "$mode: the save's message did not show ($box)"
  read -r w h x y <<<"${BASH_REMATCH[*]:1}"
  ((y >= text_bottom)) || fail "$mode: the message at ($x, $y) is over the menu's text, which reaches row $text_bottom"
  ((x >= left && x + w <= left + picture_width && y + h <= top + picture_height)) ||
    fail "$mode: the message covers ${w}x${h} at ($x, $y), outside the ${scale}x picture at ($left, $top)"
  cp "$work/menu-message.png" "$work/menu-message${mode// /}.png"
  echo "$mode: in the menu the message lies at rows $y..$((y + h - 1)), below its text (to row $((text_bottom - 1)))"
done

# --watch: the set rebuilt under the running program. The new program stands
# still (di; jr $ from address 0), so the picture changes only by the message:
# "ROM set reloaded" over the lower part of the picture, gone again about 2 s
# later, and the picture under it the headless runner's for the new set. A
# set then left half written is told once, and the program goes on.
watched=$work/watched
mkdir -p "$watched"
cp "$roms"/* "$watched"/
"$kelvoran" "$watched" --scale 2 --watch 2>"$work/stderr" &
program=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelvoran$' | head -n 1) || fail "no window"
sleep 1
{ printf '\363\030\376'; head -c 4093 /dev/zero; } >"$watched/zentomax.6e"
told() {
  for _ in $(seq 50); do grep -q "$1" "$work/stderr" && return 0; sleep 0.1; done
  return 1
}
told "kelvoran: ROM set reloaded" || fail "no reload was told within 5 s of the change"
sleep 0.2
shot reloaded
sleep 3
shot reloaded-later
"$headless" --rom-dir "$watched" --frames 60 --screenshot "$work/rebuilt.png" >/dev/null
[[ $(differing "$work/rebuilt.png" "$work/reloaded-later.png" 0 288) == 0 ]] ||
  fail "after the reload the window does not show the new program's picture"
[[ $(differing "$work/reloaded.png" "$work/reloaded-later.png" 0 148) == 0 ]] ||
  fail "the reload's message was not only in the lower part of the picture"
[[ $(differing "$work/reloaded.png" "$work/reloaded-later.png" 148 288) != 0 ]] ||
  fail "no message over the picture after the reload"
head -c 2048 /dev/zero >"$watched/zentomax.6f"
told "ROM set not reloaded: Unable to read game ROM" || fail "a half-written set was not told"
sleep 1.5
[[ $(grep -c "ROM set not reloaded" "$work/stderr") == 1 ]] || fail "a set that fails was told more than once"
kill -0 "$program" || fail "the program ended on a set that fails"
end_program
echo "--watch: the rebuilt set ran at once under its message; a half-written one was told once"

if [[ -n ${KELVORAN_SHOTS:-} ]]; then
  mkdir -p "$KELVORAN_SHOTS"
  cp "$work/message-window.png" "$KELVORAN_SHOTS/message-paused-2x.png"
  cp "$work/running-window.png" "$KELVORAN_SHOTS/message-running-2x.png"
  cp "$work/message--scale1.png" "$KELVORAN_SHOTS/message-paused-1x.png"
  cp "$work/message--fullscreen.png" "$KELVORAN_SHOTS/message-paused-fullscreen.png"
  cp "$work/menu.png" "$KELVORAN_SHOTS/menu-main-2x.png"
  cp "$work/menu-slots.png" "$KELVORAN_SHOTS/menu-slots-2x.png"
  cp "$work/keys-top.png" "$KELVORAN_SHOTS/menu-keys-top-2x.png"
  cp "$work/keys-end.png" "$KELVORAN_SHOTS/menu-keys-end-2x.png"
  cp "$work/empty-slot-menu.png" "$KELVORAN_SHOTS/menu-empty-slot-2x.png"
  cp "$work/empty-slot.png" "$KELVORAN_SHOTS/message-empty-slot-2x.png"
  for mode in --scale1 --scale2 --fullscreen; do
    cp "$work/menu-message$mode.png" "$KELVORAN_SHOTS/menu-message$mode.png"
  done

  cp "$work/reloaded-window.png" "$KELVORAN_SHOTS/message-reloaded-2x.png"
fi
