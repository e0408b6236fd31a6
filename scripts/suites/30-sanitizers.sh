#!/usr/bin/env bash
# Suite: Sanitizers (ASan + UBSan)
# The whole tree built with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage in build-clang/ (the fuzzing suite reuses it), and
# every CTest test run under them: any invalid access, leak or undefined
# behaviour fails the test it happens in.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/clang_build.sh
configure_clang_build
cmake --build build-clang -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
ctest --test-dir build-clang --output-on-failure -j"$(nproc)"
