#!/usr/bin/env bash
# Suite: Fuzzing (libFuzzer, bounded)
# Each fuzz target built with clang, libFuzzer, ASan and UBSan (in build-clang/,
# the sanitizer suite's build), then run for a
# fixed time from a fixed seed over the repository's corpus. New inputs go to a
# scratch folder, never into the repository; a fault stops the suite with the
# input that caused it under build-clang/faults/ (to be added to
# fuzz/regressions/TARGET/ once fixed). KELVORAN_FUZZ_SECONDS sets the time per
# target (default 60). Any single allocation of 256 MB or more is a fault: no
# input, however hostile, may make the program reserve what a field claims.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${KELVORAN_FUZZ_SECONDS:-60}
source scripts/lib/clang_build.sh
configure_clang_build
cmake --build build-clang -j"$(nproc)" --target fuzz_cpu_core fuzz_rom_set fuzz_key_script fuzz_replay_link fuzz_state_loader \
  fuzz_condition
mkdir -p build-clang/faults
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# target and its longest input (a ROM set needs room for its nine files, a
# state for its 64 KB of memory and the rest). Each fuzzer takes one core:
# as many run at once as there are cores, each for its full time, and their
# outputs are shown in this order when all are done.
targets=(cpu_core:4096 rom_set:32768 key_script:4096 replay_link:8192 state_loader:70000 condition:512)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
fuzz_one() {
  local target=$1 max_len=$2 scratch status=0
  scratch=$(mktemp -d)
  # fuzz/regressions/ is replayed by CTest (normal and sanitizer builds); as
  # seeds its slow inputs (a block copy with BC at 0) would eat the minute.
  build-clang/fuzz/fuzz_$target -seed=1 -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
    -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="build-clang/faults/$target-" \
    "$scratch" "fuzz/corpus/$target" || status=$?
  rm -rf "$scratch"
  return $status
}
running=0
for entry in "${targets[@]}"; do
  if ((running >= $(nproc))); then wait -n || true; running=$((running - 1)); fi
  target=${entry%%:*}
  (if fuzz_one "$target" "${entry##*:}" >"$logs/$target.log" 2>&1; then echo 0; else echo $?; fi >"$logs/$target.status") &
  running=$((running + 1))
done
wait
failed=0
for entry in "${targets[@]}"; do
  target=${entry%%:*}
  echo "fuzzing $target for $seconds s"
  cat "$logs/$target.log"
  if [[ $(cat "$logs/$target.status") != 0 ]]; then
    echo "fuzz_$target FAILED: the input is under build-clang/faults/"
    failed=1
  fi
done
exit $failed
