#!/usr/bin/env bash
# Suite: Windows program under Wine
# kelvoran.exe and the CPU core's tests cross-compiled with mingw-w64 (build-windows/)
# and run under Wine in Xvfb, in a Wine prefix of their own in a temporary folder.
# Each failure says whose it is: "WINE/HOST TROUBLE" when Wine, Xvfb or the tools
# around them did not do their part (setting up the prefix, starting the display,
# a screenshot); "PROGRAM FAULT" when the program or a test did something wrong.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
exe=$root/build-windows/src/app/kelvoran.exe
compare="python3 $root/scripts/lib/compare_pictures.py"

say() { printf -- '-- %s\n' "$*"; }
host_trouble() { printf 'WINE/HOST TROUBLE (not a fault of the program): %s\n' "$*" >&2; exit 2; }
program_fault() { printf 'PROGRAM FAULT: %s\n' "$*" >&2; exit 1; }

for tool in wine x86_64-w64-mingw32-g++ Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { say "installing the Windows test tools ($tool is missing)"; scripts/install-deps.sh --test; break; }
done

say "cross-compiling for Windows into build-windows/"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-windows -j"$(nproc)"

say "kelvoran.exe needs no DLL beyond the system's"
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
echo "$dlls" | tr '\n' ' '; echo
for dll in $dlls; do
  case $dll in
    KERNEL32.DLL|USER32.DLL|GDI32.DLL|DDRAW.DLL|DSOUND.DLL|MSVCRT.DLL|ADVAPI32.DLL|WINMM.DLL) ;;
    *) program_fault "kelvoran.exe imports $dll, which a Windows system does not have" ;;
  esac
done

say "the demo ROM set and its reference pictures from the headless runner (Linux build)"
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target kelvoran-demo-rom-set kelvoran-headless >/dev/null
roms=$root/build/demo/roms
headless=$root/build/tools/headless/kelvoran-headless

run=$(mktemp -d /tmp/kelvoran-wine.XXXXXX)
xvfb_pid=""
cleanup() {
  WINEPREFIX=$run/prefix timeout 20 wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

reference_frames=240
printf '60 down left\n' >"$run/left.keys"
"$headless" --rom-dir "$roms" --frames $reference_frames --screenshot "$run/ref-released.png" >/dev/null
"$headless" --rom-dir "$roms" --frames $reference_frames --input "$run/left.keys" \
  --screenshot "$run/ref-held.png" >/dev/null

say "Xvfb, a fresh Wine prefix with its virtual desktop, a null ALSA device"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$run/display" ] && break; sleep 0.2; done
[ -s "$run/display" ] || host_trouble "Xvfb did not start: $(tail -3 "$run/xvfb.log")"
export DISPLAY=":$(cat "$run/display")"
export HOME=$run/home WINEPREFIX=$run/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer
mkdir -p "$HOME"
# Without a sound device DirectSoundCreate fails. The null device's clock is
# not real time; nothing in the program paces itself by the sound.
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
# One wine server for the whole suite. Left to itself it shuts down a few
# seconds after each program ends, and a program started as it goes may fail
# to connect to it and end with exit code 1 before running any of its code.
mkdir -p "$WINEPREFIX"
wineserver -p || host_trouble "the wine server did not start"
timeout 180 wineboot -i >"$run/wineboot.log" 2>&1 || host_trouble "wineboot failed: $(tail -3 "$run/wineboot.log")"
# The exclusive 640 x 480 x 8 mode needs Wine's virtual desktop.
cat >"$run/desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
REG
timeout 120 wine regedit /S "$(winepath -w "$run/desktop.reg")" >>"$run/wineboot.log" 2>&1 ||
  host_trouble "could not switch the virtual desktop on: $(tail -3 "$run/wineboot.log")"

say "the CPU core's tests and the Windows backend's tests under Wine"
timeout 600 ctest --test-dir build-windows --output-on-failure ||
  program_fault "tests failed under Wine"

# Starts kelvoran.exe in folder $1 with WINEDEBUG $2, its output in $run/$3.log;
# its exit code lands in $run/exit.
# start_program FOLDER WINEDEBUG NAME [ARGUMENT...]
start_program() {
  rm -f "$run/exit"
  log=$run/$3.log
  local folder=$1 debug=$2
  shift 3
  (set +e; cd "$folder" && WINEDEBUG=$debug timeout 300 wine "$exe" "$@" >>"$log" 2>&1; echo $? >"$run/exit") &
}
# Waits up to $2 seconds for a window titled exactly $1; prints its id.
wait_window() {
  local id
  for _ in $(seq "$2"); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 1
  done
  return 1
}
# Waits up to $1 seconds for the program to end; prints its exit code.
wait_exit() {
  for _ in $(seq "$1"); do [ -s "$run/exit" ] && { cat "$run/exit"; return 0; }; sleep 1; done
  return 1
}
screenshot() { import -window root "$1" 2>>"$run/xvfb.log" || host_trouble "no screenshot of the display"; }

say "the demo in the exclusive mode: picture, a key, sound, Escape, recorded"
# Wine's DirectSound trace shows the voices being created and played.
start_program "$roms" -all,+dsound demo --exclusive --record "$(winepath -w "$run/demo.keys")"
wait_window Kelvoran 120 >/dev/null || program_fault "no window titled Kelvoran within 120 s: $(tail -3 "$log")"
# The pointer on the window: without a window manager the keys go where it is.
xdotool mousemove 100 100
shown=no
for _ in $(seq 30); do
  [ -s "$run/exit" ] && program_fault "kelvoran.exe ended by itself with code $(cat "$run/exit")"
  screenshot "$run/demo.png"
  if $compare shows "$run/demo.png" "$run/ref-released.png" >"$run/shows.txt"; then shown=yes; break; fi
  sleep 2
done
cat "$run/shows.txt"
[ $shown = yes ] || program_fault "the screen does not show the demo's picture ($run/demo.png kept as build-windows/wine-demo.png)"
cp "$run/demo.png" build-windows/wine-demo.png

xdotool keydown Left
sleep 2
screenshot "$run/held.png"
xdotool keyup Left
cp "$run/held.png" build-windows/wine-key-held.png
$compare key-effect "$run/demo.png" "$run/held.png" "$run/ref-released.png" "$run/ref-held.png" ||
  program_fault "holding Left did not change the picture as it does in the headless runner"

xdotool key Escape
code=$(wait_exit 60) || program_fault "kelvoran.exe still runs 60 s after Escape"
[ "$code" = 0 ] || program_fault "Escape ended kelvoran.exe with exit code $code, not 0: $(tail -5 "$log")"
echo "Escape: exit code 0"
buffers=$(grep -ac 'secondarybuffer_create Created buffer' "$log" || true)
[ "$buffers" -ge 3 ] || program_fault "DirectSound made $buffers voice buffers, not 3"
grep -aq 'IDirectSoundBufferImpl_Play' "$log" || program_fault "no voice was ever played"
grep -aq 'IDirectSoundBufferImpl_SetFrequency' "$log" || program_fault "no voice ever got a pitch"
echo "DirectSound: $buffers voice buffers, played, with pitches set"

say "the recording: the key and the Escape, replayed by kelvoran.exe --playback"
tr -d '\r' <"$run/demo.keys" >"$run/demo-unix.keys"
grep -Eq '^[0-9]+ down left$' "$run/demo-unix.keys" && grep -Eq '^[0-9]+ up left$' "$run/demo-unix.keys" ||
  program_fault "the recording lacks Left going down and up: $(head -c 300 "$run/demo.keys")"
last=$(tail -n 1 "$run/demo-unix.keys")
[[ $last =~ ^[0-9]+\ down\ escape$ ]] || program_fault "the recording does not end with Escape: '$last'"
echo "recorded $(wc -l <"$run/demo-unix.keys") lines, ending '$last'"
"$headless" --rom-dir "$roms" --frames 1000000 --input "$run/demo-unix.keys" >/dev/null ||
  program_fault "the headless runner does not accept the recording"
start_program "$roms" -all playback --playback "$(winepath -w "$run/demo.keys")"
code=$(wait_exit 120) || program_fault "kelvoran.exe --playback still runs 120 s later"
[ "$code" = 0 ] || program_fault "kelvoran.exe --playback ended with exit code $code, not 0: $(tail -5 "$log")"
echo "--playback: ended by the recording's Escape, exit code 0"

say "an empty folder: the Error box, then a non-zero exit code"
mkdir -p "$run/empty"
# Wine's window trace holds every window text set, the box's among them.
start_program "$run/empty" -all,trace+win empty
box=$(wait_window Error 120) || program_fault "no box titled Error within 120 s"
sleep 1
screenshot "$run/error.png"
cp "$run/error.png" build-windows/wine-error-box.png
grep -aq 'set_window_text L"Unable to locate game ROM' "$log" ||
  program_fault "the Error box does not say \"Unable to locate game ROM\""
grep -ao 'set_window_text L"Unable to locate game ROM[^"]*"' "$log" | head -n 1
xdotool mousemove --window "$box" 10 10
sleep 0.5
xdotool key Return
code=$(wait_exit 60) || program_fault "kelvoran.exe still runs 60 s after OK"
[ "$code" != 0 ] || program_fault "a start-up failure ended kelvoran.exe with exit code 0"
echo "after OK: exit code $code"

# The rest runs without the virtual desktop: each window of the program is a
# window of the X display, and the exclusive mode cannot be set.
cat >"$run/no-desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"=-
REG
timeout 120 wine regedit /S "$(winepath -w "$run/no-desktop.reg")" >>"$run/wineboot.log" 2>&1 ||
  host_trouble "could not switch the virtual desktop off: $(tail -3 "$run/wineboot.log")"
WINEPREFIX=$run/prefix timeout 20 wineserver -k 2>/dev/null || true
wineserver -p || host_trouble "the wine server did not start again"

# Presses F12; prints the frame the screenshot was taken after and leaves the
# PNG's Linux path in $run/shot-file.
take_screenshot() {
  xdotool key F12
  local line
  for _ in $(seq 30); do
    line=$(grep -a 'screenshot saved to' "$log" | tail -n 1) && [ -n "$line" ] && break
    sleep 1
  done
  [ -n "$line" ] || program_fault "F12 said nothing on stderr: $(tail -3 "$log")"
  [[ $line =~ saved\ to\ (.*)\ \(after\ frame\ ([0-9]+)\) ]] || program_fault "F12 said '$line'"
  winepath -u "${BASH_REMATCH[1]}" >"$run/shot-file" 2>/dev/null || host_trouble "winepath failed"
  echo "${BASH_REMATCH[2]}"
}
# Pauses the program and takes a screenshot of its window $1 into $2 once the
# last message has gone.
pause_and_shoot_window() {
  xdotool key p
  sleep 2.5
  import -window "$1" "$2" 2>>"$run/xvfb.log" || host_trouble "no screenshot of the window"
}
# Quits with Escape, checks exit code 0, and prints the frame the recording
# $1 ends at (the frame the program was paused after).
quit_and_last_frame() {
  xdotool key Escape
  local code
  code=$(wait_exit 60) || program_fault "kelvoran.exe still runs 60 s after Escape"
  [ "$code" = 0 ] || program_fault "Escape ended kelvoran.exe with exit code $code: $(tail -5 "$log")"
  tr -d '\r' <"$1" >"$1.unix"
  local last
  last=$(tail -n 1 "$1.unix")
  [[ $last =~ ^([0-9]+)\ down\ escape$ ]] || program_fault "the recording does not end with Escape: '$last'"
  echo "${BASH_REMATCH[1]}"
}
# The picture of the board without its frame-rate line, which differs from run to run.
without_rate_line() { convert "$1" -crop 224x288+0+0 +repage "$2"; }

say "--window --scale 2 with a config file: the picture at 2x, a rebound key, F12, F5's message, F11"
config_dir=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/kelvoran
mkdir -p "$config_dir"
printf '[keys]\nleft = j\n' >"$config_dir/kelvoran.ini"
start_program "$roms" -all window --window --scale 2 --record "$(winepath -w "$run/window.keys")"
window=$(wait_window Kelvoran 120) || program_fault "no window titled Kelvoran within 120 s: $(tail -3 "$log")"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH x $HEIGHT" = "448 x 592" ] || program_fault "--scale 2 made a window of $WIDTH x $HEIGHT, not 448 x 592"
xdotool mousemove --window "$window" 100 100
sleep 3
xdotool keydown j
sleep 1
shot_frame=$(take_screenshot)
xdotool keyup j
cp "$(cat "$run/shot-file")" "$run/f12.png" || program_fault "F12's file $(cat "$run/shot-file") is not there"
pause_and_shoot_window "$window" "$run/window.png"
cp "$run/window.png" build-windows/wine-window-2x.png
# F5 while paused: its message over the lower half of the picture, gone again
# about 2 s later; nothing else moves while paused.
xdotool key F5
sleep 0.7
import -window "$window" "$run/saved.png" 2>>"$run/xvfb.log" || host_trouble "no screenshot of the window"
sleep 3.5
import -window "$window" "$run/later.png" 2>>"$run/xvfb.log" || host_trouble "no screenshot of the window"
changed=$(compare -metric AE "$run/window.png" "$run/saved.png" null: 2>&1 || true)
box=$(convert "$run/window.png" "$run/saved.png" -compose difference -composite -threshold 0 -format '%@' info:)
[[ $changed != 0 && $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[4] >= 296)) ||
  program_fault "F5's message is not over the lower half of the picture ($changed pixels changed, in $box)"
[ "$(compare -metric AE "$run/window.png" "$run/later.png" null: 2>&1 || true)" = 0 ] ||
  program_fault "F5's message was still up 4 s later"
cp "$run/saved.png" build-windows/wine-message-2x.png
echo "F5's message: $changed pixels over the picture's lower half ($box), gone again 4 s later"
xdotool key F11
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH x $HEIGHT" = "1024 x 768" ] || program_fault "F11 left the window at $WIDTH x $HEIGHT, not the screen's 1024 x 768"
screenshot "$run/full.png"
cp "$run/full.png" build-windows/wine-full-screen.png
paused_frame=$(quit_and_last_frame "$run/window.keys")
# The rebound key reached the board as the joystick's left.
grep -Eq '^[0-9]+ down left$' "$run/window.keys.unix" ||
  program_fault "J, bound to left in the config file, did not reach the board: $(head -c 300 "$run/window.keys")"
# The recording up to a frame: the headless runner refuses lines past its run.
awk -v end="$shot_frame" '$1 < end' "$run/window.keys.unix" >"$run/to-f12.keys"
awk -v end="$paused_frame" '$1 < end' "$run/window.keys.unix" >"$run/to-pause.keys"
"$headless" --rom-dir "$roms" --frames "$shot_frame" --input "$run/to-f12.keys" --screenshot "$run/ref-f12.png" \
  >/dev/null
"$headless" --rom-dir "$roms" --frames "$paused_frame" --input "$run/to-pause.keys" \
  --screenshot "$run/ref-paused.png" >/dev/null
without_rate_line "$run/f12.png" "$run/f12-board.png"
without_rate_line "$run/ref-f12.png" "$run/ref-f12-board.png"
differing=$(compare -metric AE "$run/f12-board.png" "$run/ref-f12-board.png" null: 2>&1 || true)
[ "$differing" = 0 ] ||
  program_fault "F12's PNG differs from the headless runner's picture after frame $shot_frame in $differing pixels"
echo "F12: the headless runner's picture after frame $shot_frame, pixel for pixel"
# The window: the reference at 2x from its corner; the pause mark and the
# frame-rate digits are all that may differ.
$compare shows "$run/window.png" "$run/ref-paused.png" --scale 2 --min-share 0.97 ||
  program_fault "the window does not show the picture at 2x ($run/window.png kept as build-windows/wine-window-2x.png)"
# Full screen: 2x is the largest whole scale in 1024 x 768, centred, black around.
$compare shows "$run/full.png" "$run/ref-paused.png" --scale 2 --at 288,88 --min-share 0.97 ||
  program_fault "full screen does not show the picture at 2x in the middle (build-windows/wine-full-screen.png)"
for band in 288x768+0+0 288x768+736+0 448x88+288+0 448x88+288+680; do
  [ "$(convert "$run/full.png" -crop "$band" -format '%[max]' info:)" = 0 ] ||
    program_fault "full screen is not black around the picture ($band)"
done
echo "full screen: 2x, centred, black around"

say "the Windows zip, unpacked: kelvoran.exe --exclusive plays our game, in a window as the mode cannot be set"
zip=$(scripts/package-windows.sh) || program_fault "scripts/package-windows.sh failed"
echo "$(basename "$zip"): $(du -k "$zip" | cut -f1) KiB"
mkdir -p "$run/unpacked"
(cd "$run/unpacked" && unzip -q "$zip") || program_fault "the zip does not unpack"
folder=$(dirname "$(find "$run/unpacked" -name kelvoran.exe | head -n 1)")
for file in kelvoran.exe kelvoran-headless.exe README-Windows.txt zentomax.6e 82s126.4a; do
  [ -f "$folder/$file" ] || program_fault "the zip has no $file"
done
exe=$folder/kelvoran.exe
rm -f "$config_dir/kelvoran.ini"
start_program "$folder" -all zip --exclusive --record "$(winepath -w "$run/zip.keys")"
window=$(wait_window Kelvoran 120) || program_fault "no window titled Kelvoran within 120 s: $(tail -3 "$log")"
# The window comes first; the mode is asked for when the emulator starts in it.
for _ in $(seq 60); do grep -aq 'display mode could not be set' "$log" && break; sleep 1; done
grep -aq 'display mode could not be set' "$log" ||
  program_fault "--exclusive without the mode said nothing of it: $(tail -3 "$log")"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ $((WIDTH % 224)) = 0 ] && [ "$HEIGHT" = $((WIDTH / 224 * 296)) ] ||
  program_fault "the window instead of the mode is $WIDTH x $HEIGHT, not a whole multiple of 224 x 296"
scale=$((WIDTH / 224))
xdotool mousemove --window "$window" 100 100
sleep 3
pause_and_shoot_window "$window" "$run/zip.png"
cp "$run/zip.png" build-windows/wine-zip-game.png
paused_frame=$(quit_and_last_frame "$run/zip.keys")
"$root/build/tools/headless/kelvoran-headless" --rom-dir "$folder" --frames "$paused_frame" \
  --screenshot "$run/ref-game.png" >/dev/null
$compare shows "$run/zip.png" "$run/ref-game.png" --scale "$scale" --min-share 0.97 ||
  program_fault "the zip's kelvoran.exe does not show our game ($run/zip.png kept as build-windows/wine-zip-game.png)"
echo "the zip's kelvoran.exe: our game at ${scale}x in a window, after saying the mode could not be set"
