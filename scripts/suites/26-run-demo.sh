#!/usr/bin/env bash
# Suite: scripts/run-demo.sh as the README has a newcomer run it
# On an Xvfb display: its build puts our game's high-score entry beside the
# program, the screenshot and sound it names are written, the game opens in a
# window and Escape leaves the high score saved. A saved high-score file that
# is no regular file (a FIFO) is refused at the start without blocking and
# left as it is. Without a display: the headless run and its screenshot.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source "$root/scripts/lib/program_on_display.sh"
entry=$root/build/src/app/highscore/deep-lantern.ini
out=$root/build/demo-run

# Whatever an earlier build left, run-demo's own build must make these.
rm -f "$entry" "$out/demo.png" "$out/demo.wav"
on_display 330 369 800x600x24
scripts/run-demo.sh >"$work/stdout" 2>"$work/stderr" &
program=$!
# Set-up and build first: the window comes when they are done, or never.
shown=no
for _ in $(seq 900); do
  xdotool search --onlyvisible --name '^Kelvoran$' >/dev/null 2>&1 && { shown=yes; break; }
  kill -0 "$program" 2>/dev/null || fail "run-demo.sh ended before its window: $(tail -5 "$work/stdout")"
  sleep 1
done
[[ $shown == yes ]] || fail "no window within 900 s"
sleep 2
xdotool key Escape
status=0
wait "$program" || status=$?
program=
[[ $status == 0 ]] || fail "run-demo.sh ended with $status"
[[ -f $entry ]] || fail "run-demo.sh's build made no high-score entry ($entry)"
for file in demo.png demo.wav; do
  [[ -s $out/$file ]] || fail "run-demo.sh wrote no $out/$file"
  grep -qF "$out/$file" "$work/stdout" || fail "run-demo.sh did not say where $file went"
done
! grep -q "high-score entry\|high scores" "$work/stderr" || fail "the game's high score is said not to be kept"
set=$(sed -n 's/^set = \([0-9A-F]\{8\}\).*/\1/p' "$entry")
saved=$XDG_DATA_HOME/kelvoran/$set.hiscore
[[ -s $saved ]] || fail "no high score was saved at the quit ($saved): $(ls -R "$XDG_DATA_HOME" 2>&1)"
echo "run-demo.sh: entry for set $set built, $out/demo.png written, the high score saved to $saved"

# The saved file a FIFO: refused at once, the game goes on, the FIFO stays.
rm "$saved"
mkfifo "$saved"
"$root/build/src/app/kelvoran" build/game/roms >"$work/stdout" 2>"$work/stderr" &
program=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Kelvoran$' >/dev/null || fail "no window"
sleep 1
xdotool key Escape
status=0
timeout 20 tail --pid="$program" -f /dev/null || fail "the program did not end on Escape (blocked on the FIFO?)"
wait "$program" || status=$?
program=
[[ $status == 0 ]] || fail "the program ended with $status"
grep -q "^kelvoran: high scores not restored: $saved is not a regular file; this run keeps no high scores" \
  "$work/stderr" || fail "the FIFO was not refused with its reason"
[[ -p $saved ]] || fail "the FIFO was replaced at the quit"
echo "a FIFO as the saved file: refused at the start and left as it is"

# No display: the headless run alone, said so.
rm -f "$out/demo.png"
env -u DISPLAY -u WAYLAND_DISPLAY scripts/run-demo.sh >"$work/stdout" 2>"$work/stderr" || fail "run-demo.sh failed"
grep -q "^No display (neither DISPLAY nor WAYLAND_DISPLAY is set)" "$work/stdout" || fail "no word of the missing display"
[[ -s $out/demo.png ]] || fail "no screenshot without a display"
echo "without a display: the headless run and $out/demo.png"
