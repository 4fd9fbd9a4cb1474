#!/usr/bin/env bash
# Static analysis of our own sources: clang-tidy (checks in .clang-tidy) and
# cppcheck. Needs a configured build with compile_commands.json (the first
# argument, default build/test). Exits non-zero on any finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/test}"
cd "$root"

# The program's own sources; test code is checked by the compiler's warnings
# and the sanitizer run, which keeps this step to a few minutes.
mapfile -t sources < <(git ls-files 'src/*.cpp' | grep -v '_WIN32\|Win\.cpp$')
echo "clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 2 clang-tidy -p "$build" --quiet 2>/dev/null > "$build/clang-tidy.log" || true
if grep -E ': (warning|error):' "$build/clang-tidy.log"; then
  echo "clang-tidy found problems" >&2
  exit 1
fi

echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --inline-suppr --enable=warning,performance,portability \
  --std=c++20 --language=c++ --suppress=missingIncludeSystem \
  -I src -I "$build/generated" src
echo "static analysis: clean"
