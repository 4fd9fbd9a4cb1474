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
#      started and removed in a clean Debian 12 root (scripts/package.sh).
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

passed=0
failed=()
step() {
  local name=$1
  shift
  local started=$SECONDS
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
    echo "=== $name: passed ($((SECONDS - started)) s)"
  else
    failed+=("$name")
    echo "=== $name: FAILED ($((SECONDS - started)) s)"
  fi
}

step "build and all tests" build_and_test
step "sanitizers" "$root/scripts/sanitize.sh"
step "fuzzing" "$root/scripts/fuzz.sh" "${BMI_FUZZ_SECONDS:-60}"
step "static analysis" "$root/scripts/analyze.sh" "$build"
step "format check" "$root/scripts/check-format.sh"
step "Debian package" "$root/scripts/package.sh"

[ ${#failed[@]} -eq 0 ] || echo "failed steps: ${failed[*]}"
echo "steps: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
