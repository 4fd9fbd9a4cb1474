#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/*.png) on a private X
# display (Xvfb, openbox), so nothing shows on yours. Builds the program in
# Release first, unless the path of an already built kelvane-bmi is given.
#   ./scripts/screenshots.sh [path/to/kelvane-bmi]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
exe="${1:-}"
if [ -z "$exe" ]; then
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBMI_BUILD_TESTS=OFF
  cmake --build "$root/build/release"
  exe="$root/build/release/src/kelvane-bmi"
fi
# Debian's own Python: it has the accessibility bindings (pyatspi).
exec /usr/bin/python3 "$root/scripts/screenshots.py" --exe "$exe" --out "$root/docs/screenshots"
