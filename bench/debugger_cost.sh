#!/usr/bin/env bash
# What the attached debugger costs the CPU, counted by callgrind, so the load
# of the machine does not matter: host instructions inside cpuRun* (the
# debugger's hooks included) for 600 frames of the game's attract mode in
# kelvoran-headless, and per emulated T-state (600 x 51,200 of them).
#
# usage: bench/debugger_cost.sh [BUILD_DIR]   (default: build)
#
# Rows: the plain engine (no debugger); attached with --debug and let run
# (`continue`, nothing kept); the same with `coverage on`, `profile on` and
# both; with a breakpoint whose condition is worked out at every pass of the
# frame interrupt and never holds. Also cpu_bench's Fixed200 (cpuRun alone).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
headless="$build/tools/headless/kelvoran-headless"
labels="$build/demo/game/program/game.labels"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
t_states=$((600 * 51200))

count() {  # the Collected figure of callgrind's run of the rest of the line
  valgrind --tool=callgrind --callgrind-out-file="$scratch/out" --toggle-collect='cpuRun*' "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : //p'
}
grouped() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }
row() {  # name, commands (none: no debugger)
  local n
  if [[ -z $2 ]]; then
    n=$(count "$headless" --rom-dir "$build/game/roms" --frames 600)
  else
    n=$(printf '%b' "$2" | count "$headless" --rom-dir "$build/game/roms" --frames 600 --debug --labels "$labels")
  fi
  printf '| %s | %s | %s |\n' "$1" "$(grouped "$n")" "$(echo "scale=3; $n / $t_states" | bc)"
}

echo "| | callgrind, host instructions | per T-state |"
echo "|---|---|---|"
fixed=$(count "$build/bench/cpu/cpu_bench" --benchmark_filter=Fixed200)
printf '| `cpu_bench` Fixed200, `cpuRun` | %s | %s |\n' "$(grouped "$fixed")" \
  "$(echo "scale=3; $fixed / (200 * 51211)" | bc)"
row "the game, plain engine" ""
row "attached, \`continue\`, nothing kept" 'continue\n'
row "the same, \`coverage on\`" 'coverage on\ncontinue\n'
row "the same, \`profile on\`" 'profile on\ncontinue\n'
row "the same, both on" 'profile on\ncoverage on\ncontinue\n'
row "attached, \`break frame_interrupt if [frame_count] == 0 && a == 1\`" \
  'break frame_interrupt if [frame_count] == 0 && a == 1\ncontinue\n'
