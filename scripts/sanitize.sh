#!/usr/bin/env bash
# Builds everything with g++ under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (BMI_SANITIZE) in build/asan, warnings as errors, and runs
# the tests of the CTest labels given (a regular expression; default every
# label) under them. Any report fails the run: every sanitizer halts on its
# first finding. Suppressions live in tools/sanitizers/ and cover Qt and
# system libraries only.
#
#   scripts/sanitize.sh [LABELS]       e.g. 'unit|widget' or e2e
#   scripts/sanitize.sh --build-only
#
# The end-to-end tests start the sanitized program itself; a report from it
# shows in the test's output and fails the test, as the program then ends
# with the sanitizers' exit status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/asan"
labels="${1:-.}"

CC=gcc CXX=g++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBMI_SANITIZE=ON -DBMI_WERROR=ON -DBMI_BUILD_TESTS=ON > /dev/null
cmake --build "$build"
[ "$labels" = --build-only ] && exit 0

supp="$root/tools/sanitizers"
asan_options="halt_on_error=1:detect_leaks=1:print_stacktrace=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="print_suppressions=0:suppressions=$supp/lsan.supp"

# run LABELS: the tests of those labels, sanitized
run() {
  # Strict string checks everywhere but on an X display: there the keyboard
  # library, loaded by Qt's X11 platform, reads a length-bounded name with
  # strndup() from a buffer that has no terminating zero, which is allowed
  # and which the strict check takes for an overflow.
  local strict=1
  [ "$1" = e2e ] && strict=0
  ASAN_OPTIONS="$asan_options:strict_string_checks=$strict" \
    ctest --test-dir "$build" -L "$1" --output-on-failure -j2
}

if [ "$labels" = . ]; then
  run 'unit|widget' && run e2e
else
  run "$labels"
fi
