#!/usr/bin/env bash
# Fails when a C++ source of ours differs from what clang-format makes of it
# (the rules are in .clang-format). To mend: clang-format -i on the files named.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || {
  echo "format check: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "format check: no sources found" >&2; exit 1; }
clang-format --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} files as clang-format writes them"
