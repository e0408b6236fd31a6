#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the emulator and runs it on the demo ROM set.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "The emulator program is not built yet: only the CPU core and the test suite exist so far." >&2
exit 1
