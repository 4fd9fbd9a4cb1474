#!/usr/bin/env bash
# Builds every libFuzzer target registered in fuzz/CMakeLists.txt with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a
# bounded time: the first argument in seconds (default 60), as many at once as
# there are processors. Each run starts
# from a copy of its committed seed corpus (fuzz/corpus/<name>/ for the target
# fuzz_<name>, or the <name> given after CORPUS on its line in
# fuzz/CMakeLists.txt) and uses its dictionary (fuzz/<name>.dict) when there
# is one; a target with MAX_LEN <bytes> on its line gets inputs up to that
# length (libFuzzer's -max_len), the others libFuzzer's default.
# Exits non-zero on any finding (crash, sanitizer report, leak, timeout, out
# of memory); the input that caused it is kept under build/fuzz/artifacts/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds per target]" >&2; exit 2; }

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBMI_FUZZ=ON -DBMI_BUILD_TESTS=OFF -DBMI_WERROR=ON >/dev/null

# Every target registered, not a fixed list; a target may share the seeds and
# dictionary of another ("CORPUS <name>").
registered="$root/fuzz/CMakeLists.txt"
mapfile -t targets < <(sed -n 's/^[[:space:]]*bmi_add_fuzzer([[:space:]]*\([A-Za-z0-9_]*\).*/\1/p' \
  "$registered")
corpus_of() {
  local shared
  shared=$(sed -n "s/^[[:space:]]*bmi_add_fuzzer([[:space:]]*$1[[:space:]].*CORPUS[[:space:]]\{1,\}\([A-Za-z0-9_]*\).*/\1/p" \
    "$registered")
  echo "${shared:-${1#fuzz_}}"
}
max_len_of() {
  sed -n "s/^[[:space:]]*bmi_add_fuzzer([[:space:]]*$1[[:space:]].*MAX_LEN[[:space:]]\{1,\}\([0-9]*\).*/\1/p" \
    "$registered"
}
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets registered in fuzz/CMakeLists.txt" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"

supp="$root/tools/sanitizers"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="print_suppressions=0:suppressions=$supp/lsan.supp"
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME='' LC_ALL=C.UTF-8

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="$build/artifacts"
logs="$build/logs"
mkdir -p "$artifacts" "$logs"

# One target for each processor at a time: each runs for its own time on a
# processor of its own, as it would alone.
jobs="$(nproc)"
fuzz_one() {
  local target=$1 name corpus max_len log status=0 runs
  name="$(corpus_of "$target")"
  corpus="$work/$target"
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$artifacts/$target-")
  [ -f "$root/fuzz/$name.dict" ] && args+=(-dict="$root/fuzz/$name.dict")
  max_len="$(max_len_of "$target")"
  [ -n "$max_len" ] && args+=(-max_len="$max_len")

  log="$logs/$target.log"
  echo "== $target: ${seconds} s from $(find "$corpus" -type f | wc -l) seeds${max_len:+, inputs up to $max_len bytes}"
  "$build/fuzz/$target" "${args[@]}" "$corpus" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -ne 0 ]; then
    echo "$target: FINDING (exit $status) after ${runs:-?} runs; see $log" >&2
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -n 20 >&2 || true
    return 1
  fi
  echo "$target: ${runs:-?} runs, no findings"
}

declare -A running=()
failed=()
# waits for one running target and notes it when it failed
reap() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  [ "$status" -eq 0 ] || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for target in "${targets[@]}"; do
  [ ${#running[@]} -lt "$jobs" ] || reap
  fuzz_one "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do
  reap
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no findings"
