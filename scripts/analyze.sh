#!/usr/bin/env bash
# Static analysis of our own sources: clang-tidy (checks in .clang-tidy) and
# cppcheck. Needs a configured build with compile_commands.json (the first
# argument, default build/test). Exits non-zero on any finding, and also when
# a tool is missing or did not run over every file: a step that checked
# nothing never reports "clean".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/test}"
cd "$root"

fail() {
  echo "static analysis: $*" >&2
  exit 1
}

for tool in clang-tidy cppcheck; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
database="$build/compile_commands.json"
[ -s "$database" ] || fail "no compile database at $database (configure the build first)"

# The program's own sources; test code is checked by the compiler's warnings
# and the sanitizer run, which keeps this step to a few minutes. The Windows
# back end is compiled by its own cross build, not this one.
mapfile -t sources < <(git ls-files 'src/*.cpp' | grep -v 'Win\.cpp$')
[ ${#sources[@]} -gt 0 ] || fail "no sources found"

# A file the database does not know would be checked without its flags, or
# not at all.
missing=$(python3 - "$database" "$root" "${sources[@]}" <<'PY'
import json, os, sys
database, root, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(database) as f:
    known = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(f)}
for s in sources:
    if os.path.realpath(os.path.join(root, s)) not in known:
        print(s)
PY
)
[ -z "$missing" ] || fail "not in the compile database: $missing"

logs="$build/clang-tidy"
rm -rf "$logs"
mkdir -p "$logs"
echo "clang-tidy: ${#sources[@]} files"
# One run per file, each leaving its output and its exit status, so a run that
# crashed or could not read its flags is seen as well as one that found
# something.
export build logs
printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c '
  name=$(printf %s "$1" | tr / _)
  clang-tidy -p "$build" --quiet "$1" >"$logs/$name.log" 2>&1
  echo $? >"$logs/$name.rc"' _ {} || true

failed=0
for s in "${sources[@]}"; do
  name=$(printf %s "$s" | tr / _)
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo "did not run")
  if [ "$rc" != 0 ]; then
    echo "clang-tidy $s: exit status $rc" >&2
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$logs/$name.log" >&2 || true
    failed=$((failed + 1))
  fi
done
[ "$failed" -eq 0 ] || fail "clang-tidy failed on $failed of ${#sources[@]} files"
echo "clang-tidy: ${#sources[@]} of ${#sources[@]} files checked, no findings"

echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --inline-suppr --enable=warning,performance,portability \
  --std=c++20 --language=c++ --suppress=missingIncludeSystem \
  -I src -I "$build/generated" src
echo "static analysis: clean"
