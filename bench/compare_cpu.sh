#!/usr/bin/env bash
# Compares two builds of cpu_bench in time, on a machine whose speed drifts.
# Virtual machines here switch between a fast and a slow speed (about 40 %
# apart) over minutes, so single runs of two builds cannot be compared. This
# runs them interleaved on one core, swapping the order every round, and prints
# each round, then the medians and the median ratio B/A: over all rounds, and
# over the rounds of each speed when there are two (the rounds split at the
# widest gap in A's figures, when that gap is more than 15 %). A ratio is
# only counted when both runs of its round were in the same kind of period.
# Usage: bench/compare_cpu.sh CPU_BENCH_A CPU_BENCH_B [ROUNDS] [FILTER]
#   defaults: 20 rounds, filter 'MixedWorkload/' (the board-like workload)
# Each cpu_bench reads the workload from the build it was made in.
set -euo pipefail
[[ $# -ge 2 ]] || { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
a=$1
b=$2
rounds=${3:-20}
filter=${4:-MixedWorkload/}
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

mhz() {
  "${pin[@]}" "$1" --benchmark_filter="$filter" --benchmark_min_time=0.3 2>/dev/null |
    grep -o 'emulated_MHz=[0-9.]*k' | head -1 | tr -dc '0-9.'
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then
    x=$(mhz "$a"); y=$(mhz "$b")
  else
    y=$(mhz "$b"); x=$(mhz "$a")
  fi
  echo "$x $y" | tee -a "$results"
done

python3 - "$results" <<'EOF'
import statistics
import sys

rounds = [tuple(float(v) * 1000 for v in line.split()) for line in open(sys.argv[1]) if len(line.split()) == 2]

def report(name, rows):
    if not rows:
        return
    a = statistics.median(r[0] for r in rows)
    b = statistics.median(r[1] for r in rows)
    ratio = statistics.median(r[1] / r[0] for r in rows)
    print(f"{name:<14} {len(rows):>3} rounds   A {a:7.0f} MHz   B {b:7.0f} MHz   B/A {ratio:.3f}")

report("all", rounds)
values = sorted(r[0] for r in rounds)
gaps = [(values[i + 1] / values[i], i) for i in range(len(values) - 1)]
if gaps and max(gaps)[0] > 1.15:
    cut = (values[max(gaps)[1]] + values[max(gaps)[1] + 1]) / 2
    same = lambda r: (r[0] > cut) == (r[1] > cut)
    report("fast periods", [r for r in rounds if r[0] > cut and same(r)])
    report("slow periods", [r for r in rounds if r[0] <= cut and same(r)])
EOF
