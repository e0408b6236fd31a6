#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test suite:
# each script in scripts/suites/, in name order, under its own heading. Every
# suite runs even when an earlier one failed; the exit code is non-zero if any did.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test || exit 1

passed=0
failed=0
failures=()
started=$SECONDS
for suite in scripts/suites/*.sh; do
  title=$(sed -n 's/^# Suite: //p' "$suite" | head -n 1)
  printf '\n==================== %s ====================\n' "${title:-$(basename "$suite")}"
  suite_started=$SECONDS
  if bash "$suite"; then
    passed=$((passed + 1))
    printf -- '---- %s: passed in %d s\n' "${title:-$suite}" $((SECONDS - suite_started))
  else
    failed=$((failed + 1))
    failures+=("${title:-$suite}")
    printf -- '---- %s: FAILED after %d s\n' "${title:-$suite}" $((SECONDS - suite_started))
  fi
done

printf '\n==================== Summary (%d s) ====================\n' $((SECONDS - started))
for failure in "${failures[@]}"; do echo "failed: $failure"; done
echo "suites: $passed passed, $failed failed"
((failed == 0))
