# Drives RetroArch through its standard-input command interface
# (stdin_cmd_enable): start_state_commands FIFO STATES makes the named pipe
# FIFO and, in the background, writes SAVE_STATE once the core runs, then
# LOAD_STATE once a state file is in the folder STATES; its process is in
# $feeder. Give RetroArch the FIFO as standard input, then stop_state_commands.
start_state_commands() {
  local fifo=$1 states=$2
  mkfifo "$fifo"
  (
    exec 3>"$fifo"
    sleep 1.5
    echo SAVE_STATE >&3
    for ((i = 0; i < 40; i++)); do
      compgen -G "$states/*.state*" >/dev/null && break
      sleep 0.1
    done
    sleep 0.5
    echo LOAD_STATE >&3
    sleep 10
  ) &
  feeder=$!
}

stop_state_commands() {
  if [[ -n ${feeder:-} ]]; then
    kill "$feeder" 2>/dev/null || true
    wait "$feeder" 2>/dev/null || true
  fi
  feeder=
}
