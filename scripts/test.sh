#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test:
#   1. all CTest labels (unit, widget, e2e) of the warnings-as-errors build;
#   2. the unit and widget labels again under AddressSanitizer,
#      UndefinedBehaviorSanitizer and LeakSanitizer (scripts/sanitize.sh);
#   3. every fuzz target for a bounded time (scripts/fuzz.sh; BMI_FUZZ_SECONDS,
#      default 60 per target);
#   4. static analysis, clang-tidy and cppcheck (scripts/analyze.sh);
#   5. the format check, clang-format over our C++ sources
#      (scripts/check-format.sh);
#   6. the Debian package: built twice, lintian, identical bytes, installed,
#      started and removed in a clean Debian 12 root (scripts/package.sh);
#   7. the Windows program: cross-built against Qt for Windows, its unit and
#      widget tests, the program itself and its installer under Wine
#      (scripts/windows.sh).
# Qt for Windows is built once and cached outside the checkout. When it is not
# cached yet, its build starts at once in the background, at low priority, so
# that it uses what the Linux steps leave of the processors; step 7 waits for
# it.
# Every step runs even when an earlier one failed; the exit status is non-zero
# when any failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"

"$root/scripts/install-deps.sh" || exit 1

build_and_test() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMI_WERROR=ON \
    -DBMI_BUILD_TESTS=ON &&
    cmake --build "$build" &&
    ctest --test-dir "$build" --output-on-failure -j2
}

# Qt for Windows: nothing to do when cached; else its build, in the background.
# The build runs in a process group of its own (setsid), so that leaving
# ends all of it, ninja and the compilers too: an orphaned ninja would keep
# the cache's lock, and the next run would wait for it and then throw its
# work away.
qt_log="$(mktemp)"
setsid nice -n 10 "$root/scripts/build-qt-windows.sh" > "$qt_log" 2>&1 &
qt_pid=$!
trap 'kill -- -$qt_pid 2> /dev/null; rm -f "$qt_log"' EXIT

windows() {
  if ! wait $qt_pid; then
    tail -n 40 "$qt_log"
    return 1
  fi
  "$root/scripts/windows.sh"
}

source "$root/scripts/steps.sh"

step "build and all tests" build_and_test
step "sanitizers" "$root/scripts/sanitize.sh"
step "fuzzing" "$root/scripts/fuzz.sh" "${BMI_FUZZ_SECONDS:-60}"
step "static analysis" "$root/scripts/analyze.sh" "$build"
step "format check" "$root/scripts/check-format.sh"
step "Debian package" "$root/scripts/package.sh"
step "Windows" windows

steps_summary
