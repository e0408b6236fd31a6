# Sourced by the suites that play the real program on an Xvfb display: a
# scratch folder in `work` (kept when KEEP_WORK is set), `program` and `xvfb`
# for the processes to end on exit, `fail` to stop the suite with the
# program's stderr, and on_display FIRST LAST SIZE, which starts Xvfb
# (scripts/lib/xvfb.sh) and sends the program's sound to SDL's dummy driver
# and its config, data and pictures into the scratch folder.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

work=$(mktemp -d)
xvfb=
program=
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -f $work/stderr ]] && sed 's/^/  stderr: /' "$work/stderr" >&2
  exit 1
}

on_display() {
  start_xvfb "$@"
  export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_PICTURES_DIR=$work/pictures
}
