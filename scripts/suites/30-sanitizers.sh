#!/usr/bin/env bash
# Suite: Sanitizers (ASan + UBSan)
# The whole tree built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own, and every CTest test run under them: any invalid access,
# leak or undefined behaviour fails the test it happens in.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORAN_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
