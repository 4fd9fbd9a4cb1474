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

# A file that clang-tidy found clean is not checked again while nothing it
# reads has changed: its key is made of clang-tidy's version, the checks,
# the file's compile command (the checkout's own path left out) and the
# file as the compiler's preprocessor gives it, every header included. A
# file with findings is never remembered, so it is checked every time.
clean_cache="${BMI_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvane-bmi}/clang-tidy-clean"
mkdir -p "$clean_cache"
keys="$logs/keys.txt"
python3 - "$database" "$root" "$keys" "${sources[@]}" <<'PY'
import concurrent.futures, hashlib, json, os, shlex, subprocess, sys
database, root, out, sources = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
with open(database) as f:
    entries = {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in json.load(f)}
common = hashlib.sha256()
common.update(subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout)
with open(os.path.join(root, ".clang-tidy"), "rb") as f:
    common.update(f.read())

def key(source):
    e = entries[os.path.realpath(os.path.join(root, source))]
    argv = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    # The preprocessor alone, without line markers (they name paths).
    pre, skip = [], False
    for a in argv:
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = a != "-c"
        elif not a.startswith(("-MD", "-MMD")) and a != e["file"]:
            pre.append(a)
    text = subprocess.run(pre + ["-E", "-P", e["file"]], cwd=e["directory"],
                          capture_output=True, check=True).stdout
    h = common.copy()
    h.update(" ".join(argv).replace(root, ".").encode())
    h.update(text)
    return h.hexdigest()

with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
    keys = list(pool.map(key, sources))
with open(out, "w") as f:
    for source, k in zip(sources, keys):
        f.write(f"{source}\t{k}\n")
PY
echo "clang-tidy: ${#sources[@]} files"
# One run per file, each leaving its output and its exit status, so a run that
# crashed or could not read its flags is seen as well as one that found
# something.
export build logs clean_cache
xargs -d '\n' -P "$(nproc)" -I{} bash -c '
  IFS=$(printf "\t") read -r source key <<< "$1"
  name=$(printf %s "$source" | tr / _)
  if [ -e "$clean_cache/$key" ]; then
    echo "clean when last checked, and unchanged" >"$logs/$name.log"
    echo 0 >"$logs/$name.rc"
    exit 0
  fi
  clang-tidy -p "$build" --quiet "$source" >"$logs/$name.log" 2>&1
  rc=$?
  echo $rc >"$logs/$name.rc"
  [ $rc -ne 0 ] || touch "$clean_cache/$key"' _ {} < "$keys" || true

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
echo "clang-tidy: ${#sources[@]} of ${#sources[@]} files checked, no findings" \
  "($(grep -l '^clean when last checked' "$logs"/*.log | wc -l) unchanged since found clean)"

echo "cppcheck"
cppcheck --quiet --error-exitcode=1 --inline-suppr --enable=warning,performance,portability \
  --std=c++20 --language=c++ --suppress=missingIncludeSystem \
  -I src -I "$build/generated" src
echo "static analysis: clean"
