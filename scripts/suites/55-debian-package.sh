#!/usr/bin/env bash
# Suite: Debian package
# scripts/package.sh's .deb, installed and used as a player would: its
# dependencies resolved by apt, its files unpacked into a clean root (on CI, a
# throwaway machine run as root, installed for real with apt instead); the
# headless runner on the installed game; the program in an X window (Xvfb) with
# no ROM set named, with one ROM file named, and with a set that fails; the
# libretro core loaded by name from RetroArch's default folders, saving and
# loading a state; the ROM-set maker remaking the installed game's set; the man
# pages against --help; the desktop entry and the metainfo through their
# validators.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD

scripts/package.sh >/dev/null
deb=$(ls "$src"/build/package/kelvoran_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

work=$(mktemp -d)
xvfb=
program=
feeder=
installed_by_apt=
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  [[ -n $feeder ]] && kill "$feeder" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  [[ -n $installed_by_apt ]] && dpkg -r kelvoran >/dev/null 2>&1 || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

failures=0
pass() { echo "ok:   $1"; }
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
show() { { grep -i -- "${2:-.}" "$1" || true; } | tail -n 8 | sed 's/^/      /'; }

# --- Installing -----------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
if apt-get install --simulate -q "$deb" >simulate.log 2>&1 && grep -q '^Inst kelvoran' simulate.log; then
  pass "apt resolves the package's dependencies ($depends)"
else
  fail "apt cannot install the package"; show simulate.log
fi
[[ $depends == *libsdl2* && $depends == *libpng* ]] || fail "Depends names no SDL2 or libpng: '$depends'"

if [[ ${CI:-} == true && $(id -u) == 0 ]]; then
  installed_by_apt=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >install.log 2>&1 || { cat install.log; exit 1; }
  root=
  echo "installed with apt"
else
  dpkg -x "$deb" root
  root=$work/root
  echo "unpacked with dpkg -x into $root"
fi
bin=$root/usr/bin
game=$root/usr/share/kelvoran/deep-lantern

# RetroArch's own defaults: the core and its info file must be exactly there.
default_of() { sed -n "s|^$1 = \"\(.*\)\"|\1|p" /etc/retroarch.cfg | sed 's|/*$||'; }
core_dir=$(default_of libretro_directory)
info_dir=$(default_of libretro_info_path)
dpkg-deb -c "$deb" | awk '{ print $6 }' >contents.txt
for file in "$core_dir/kelvoran_libretro.so" "$info_dir/kelvoran_libretro.info" /usr/bin/kelvoran \
            /usr/bin/kelvoran-headless /usr/bin/kelvoran-romset "${game#"$root"}/zentomax.6e" /usr/share/kelvoran/highscore/deep-lantern.ini; do
  grep -qx "\.$file" contents.txt || fail "the package has no $file"
done
if ldd "$bin/kelvoran" "$bin/kelvoran-headless" "$bin/kelvoran-romset" "$root$core_dir/kelvoran_libretro.so" | grep -q 'not found'; then
  fail "a library the installed files need is missing"; ldd "$bin/kelvoran" | grep 'not found'
fi

# Each library the installed programs and the core load by name comes from a
# package the .deb depends on: on this machine they are all there anyway, so
# only the Depends line shows that a fresh machine would get them.
depends_names=" $(echo "$depends" | sed 's/([^)]*)//g; s/|/,/g' | tr -d ' ' | tr ',' ' ') "
unlisted=""
for soname in $(for file in "$bin/kelvoran" "$bin/kelvoran-headless" "$bin/kelvoran-romset" "$root$core_dir/kelvoran_libretro.so"; do
                  objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'; done | sort -u); do
  # Read to the end: a reader that stops early would end the writer with SIGPIPE.
  path=$(ldconfig -p | awk -v name="$soname" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
  owner=$( { dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
             dpkg -S "${path#/usr}" 2>/dev/null || true; } | awk -F: 'NR == 1 { print $1 }')
  [[ -n $owner ]] || { unlisted+=" $soname(no package)"; continue; }
  [[ $depends_names == *" $owner "* ]] || unlisted+=" $soname($owner)"
done
if [ -z "$unlisted" ]; then
  pass "every library the installed files load comes from a package in Depends"
else
  fail "libraries from packages not in Depends:$unlisted"
fi

# --- The headless runner on the installed game ------------------------------------
"$bin/kelvoran-headless" --rom-dir "$game" --frames 360 --input "$src/demo/game/screenshot-keys.txt" \
  --screenshot installed.png
"$src/build/tools/headless/kelvoran-headless" --rom-dir "$src/build/game/roms" --frames 360 \
  --input "$src/demo/game/screenshot-keys.txt" --screenshot built.png
if cmp -s installed.png built.png && [ "$(convert installed.png -format %k info:)" -gt 8 ]; then
  pass "the installed headless runner draws the game from the installed set, as the build does"
else
  fail "the installed headless runner's picture of the game differs from the build's, or is blank"
fi

# --- The installed ROM-set maker on our game's sources ---------------------------
art=$src/demo/game/art
if "$bin/kelvoran-romset" --out remade --zip remade.zip --program "$src/build/demo/game/program/game.bin" \
     --tiles "$art/tiles.png" --tile-names "$art/tile-names.txt" --sprites "$art/sprites.png" \
     --sprite-names "$art/sprite-names.txt" --colours "$art/colours.txt" --waveforms "$art/waveforms.txt" \
     >romset.log 2>&1 && diff -r remade "$game" >/dev/null &&
   "$bin/kelvoran-headless" --rom-dir remade.zip --frames 360 --input "$src/demo/game/screenshot-keys.txt" \
     --screenshot remade.png && cmp -s remade.png installed.png; then
  pass "the installed kelvoran-romset remakes the installed game's set from its art, and its zip plays"
else
  fail "the installed kelvoran-romset does not remake the installed game's set"; show romset.log
fi

# --- The program in an X window ---------------------------------------------------
# The kit: its template copied into a folder of the user's and built with
# the installed kit.mk and kelvoran-romset, found beside the installed kelvoran.
cp -r "$root/usr/share/kelvoran/kit/template" mygame
if PATH="$bin:$PATH" make -s -C mygame >kit.log 2>&1 &&
   "$bin/kelvoran-headless" --strict --rom-dir mygame/build/hello --frames 10 --screenshot kit.png >>kit.log 2>&1 &&
   [ "$(convert kit.png -format %k info:)" -gt 4 ]; then
  pass "the installed C kit builds its template into a set the installed runner plays"
else
  fail "the installed C kit's template does not build or run"; show kit.log
fi
# The kit's example game: its built set is installed to be played as it is.
if "$bin/kelvoran-headless" --strict --rom-dir "$root/usr/share/kelvoran/lamplighter" --frames 60 \
       --screenshot example.png >example.log 2>&1 &&
   [ "$(convert example.png -format %k info:)" -gt 4 ]; then
  pass "the kit's installed example game plays in the installed runner"
else
  fail "the kit's installed example game does not run"; show example.log
fi

source "$src/scripts/lib/xvfb.sh"
source "$src/scripts/lib/retroarch_commands.sh"
start_xvfb 150 199 800x600x24
export SDL_AUDIODRIVER=dummy HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

playfield() { convert "$1" -crop 224x288+0+0 +repage rgb:-; }
# play NAME [ROMSET]: the installed program started from an empty folder,
# recording; F12 and Escape once its window is up. Its screenshot must be what
# the installed headless runner draws on the installed game after the same frames.
play() {
  local name=$1 status=0 frame="" shot
  shift
  mkdir -p "$name/empty"
  (cd "$name/empty" && XDG_PICTURES_DIR=$work/$name/pictures \
    exec "$bin/kelvoran" "$@" --window --record "$work/$name/run.keys" 2>"$work/$name/stderr") &
  program=$!
  if ! timeout 20 xdotool search --sync --name '^Kelvoran$' >/dev/null; then
    fail "$name: no window"; show "$name/stderr"; kill "$program"; program=; return
  fi
  # F12 until a screenshot comes after the game has drawn its first screens.
  for _ in $(seq 40); do
    sleep 0.3; xdotool key F12; sleep 0.2
    frame=$(sed -n 's/.*screenshot saved to .* (after frame \([0-9]*\)).*/\1/p' "$name/stderr" | tail -n 1)
    [[ -n $frame ]] && ((frame >= 60)) && break
  done
  xdotool key Escape
  wait "$program" || status=$?
  program=
  shot=$(sed -n 's/.*screenshot saved to \(.*\) (after frame .*/\1/p' "$name/stderr" | tail -n 1)
  if [ "$status" != 0 ] || [ -z "$frame" ] || ((frame < 60)); then
    fail "$name: exit code $status, last screenshot after frame '${frame}'"; show "$name/stderr"; return
  fi
  awk -v n="$frame" '/^#/ || $1 < n' "$name/run.keys" >"$name/upto.keys"
  "$bin/kelvoran-headless" --rom-dir "$game" --frames "$frame" --input "$name/upto.keys" --screenshot "$name/replay.png"
  if [ "$(convert "$name/replay.png" -format %k info:)" -lt 4 ]; then
    fail "$name: the game's picture after frame $frame is nearly blank, nothing to compare"
  elif cmp -s <(playfield "$shot") <(playfield "$name/replay.png"); then
    pass "$name: the installed game runs; its picture after frame $frame is the headless runner's"
  else
    fail "$name: the picture after frame $frame is not the installed game's"
  fi
}
play "no ROM set named, none in the folder"
play "one ROM file named" "$game/zentomax.6e"

# A plain run (no recording) of the installed game keeps its high score: the
# installed entry is found, and the score is saved at the quit.
mkdir -p plain/empty
(cd plain/empty && exec "$bin/kelvoran" --window 2>"$work/plain/stderr") &
program=$!
if timeout 20 xdotool search --sync --name '^Kelvoran$' >/dev/null; then
  sleep 1
  xdotool key Escape
fi
status=0
wait "$program" || status=$?
program=
if [ "$status" = 0 ] && ls "$XDG_DATA_HOME"/kelvoran/*.hiscore >/dev/null 2>&1; then
  pass "the installed game's high score is kept at the quit, from the installed entry"
else
  fail "no high score kept by the installed game (exit code $status)"; show plain/stderr
fi

# A set that is named and fails is reported as named, never replaced.
mkdir -p broken/empty
(cd broken/empty && exec "$bin/kelvoran" "$work/broken/empty" --window 2>"$work/broken/stderr") &
program=$!
for _ in $(seq 100); do [ -s broken/stderr ] && break; sleep 0.1; done
sleep 0.2
kill -TERM "$program" 2>/dev/null || true
status=0
wait "$program" || status=$?
program=
if [ "$status" = 1 ] && [ "$(head -n 2 broken/stderr)" = "Error: Unable to locate game ROM
$work/broken/empty/zentomax.6e: No such file or directory" ]; then
  pass "a named folder without the set: refused as before, naming it, exit code 1"
else
  fail "a named folder without the set: exit code $status"; show broken/stderr
fi

# --- The libretro core in RetroArch, from its default folders ---------------------
mkdir -p states saves system
cat >retroarch.cfg <<EOF
video_driver = "null"
input_driver = "null"
audio_driver = "null"
config_save_on_exit = "false"
savestate_directory = "$work/states"
savefile_directory = "$work/saves"
system_directory = "$work/system"
libretro_directory = "$root$core_dir"
libretro_info_path = "$root$info_dir"
stdin_cmd_enable = "true"
vrr_runloop_enable = "true"
savestate_thumbnail_enable = "false"
savestate_file_compression = "false"
core_info_cache_enable = "false"
EOF
start_state_commands commands "$work/states"
XDG_CONFIG_HOME=$work/home MESA_SHADER_CACHE_DISABLE=true timeout 60 retroarch --verbose \
  --config="$work/retroarch.cfg" -L kelvoran "$game/zentomax.6e" --max-frames=300 <commands >retroarch.log 2>&1 || true
stop_state_commands
state=$(compgen -G "$work/states/*.state*" | head -n 1 || true)
if ! grep -q "kelvoran_libretro.so" retroarch.log; then
  fail "retroarch -L kelvoran did not find the core"; show retroarch.log "core"
elif [ -z "$state" ] || ! grep -qa KELVSTAT "$state"; then
  # Without the info file in its info folder RetroArch takes the core for one
  # without states and saves none.
  fail "RetroArch saved no state of the core's"; show retroarch.log "state"
elif ! grep -q "Loading state \"$state\"" retroarch.log || grep -qi "failed to load\|state.*refused" retroarch.log; then
  fail "RetroArch did not load the state back"; show retroarch.log "state"
else
  pass "retroarch -L kelvoran: the core from $core_dir saves and loads a state"
fi

# --- The man pages, against --help ------------------------------------------------
manual() {
  if [ -z "$root" ]; then LC_ALL=C MANWIDTH=100 man "$1"; else LC_ALL=C MANWIDTH=100 MANPATH=$root/usr/share/man man "$1"; fi
}
for page in kelvoran kelvoran-headless kelvoran-romset; do
  manual $page >$page.man 2>man-$page.log || true
  "$bin/$page" --help >$page.help
  missing=$(grep -o -- '--[a-z][a-z-]*' $page.help | sort -u | while read -r option; do
    grep -q -- "$option" $page.man || echo "$option"; done)
  if ! grep -q "^NAME" $page.man || ! grep -q "$page - " $page.man; then
    fail "man $page: no page"; show man-$page.log
  elif [ -n "$missing" ]; then
    fail "man $page lacks what --help lists: $(echo $missing)"
  else
    pass "man $page shows the page, every option of --help in it"
  fi
done

# --- The desktop entry and the metainfo -------------------------------------------
desktop=$root/usr/share/applications/org.kelvoran.Kelvoran.desktop
metainfo=$root/usr/share/metainfo/org.kelvoran.Kelvoran.metainfo.xml
icon=$(sed -n 's/^Icon=//p' "$desktop")
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
if ! desktop-file-validate "$desktop" >desktop.log 2>&1; then
  fail "desktop-file-validate"; show desktop.log
elif ! appstreamcli validate --no-net "$metainfo" >metainfo.log 2>&1; then
  fail "appstreamcli validate"; show metainfo.log
elif [ ! -x "$bin/$exec_program" ] || [ ! -s "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]; then
  fail "the desktop entry's program '$exec_program' or icon '$icon' is not installed"
else
  pass "desktop entry and metainfo validate; the entry's program and icon are installed"
fi

echo "debian-package: $failures failed"
((failures == 0))
