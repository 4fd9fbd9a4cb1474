#!/usr/bin/env bash
# Builds everything with g++ under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (BMI_SANITIZE) in build/asan, warnings as errors, and runs
# the unit and widget tests under them. Any report fails the run: every
# sanitizer halts on its first finding. Suppressions live in
# tools/sanitizers/ and cover Qt and system libraries only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/asan"

CC=gcc CXX=g++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBMI_SANITIZE=ON -DBMI_WERROR=ON -DBMI_BUILD_TESTS=ON
cmake --build "$build"

supp="$root/tools/sanitizers"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="print_suppressions=0:suppressions=$supp/lsan.supp"

ctest --test-dir "$build" -L 'unit|widget' --output-on-failure -j2
