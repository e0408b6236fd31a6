# Sourced by the suites that need a display: start_xvfb FIRST LAST SIZE starts
# Xvfb on the first free display number from FIRST to LAST at SIZE (WxHxD),
# exports DISPLAY, sets `xvfb` to its process and waits until it answers.
start_xvfb() {
  local number
  for number in $(seq "$1" "$2"); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] || break
  done
  export DISPLAY=:$number
  Xvfb "$DISPLAY" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
