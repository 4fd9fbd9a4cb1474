#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/*.png) on a private X
# display (Xvfb, openbox), so nothing shows on yours: every window, and the
# main window at 200 % (main-window-200.png). Builds the program in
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
# Debian's own Python: it has the accessibility bindings (pyatspi). The main
# window at 200 % (QT_SCALE_FACTOR=2) is taken in a second run of its own.
for scale in 1 2; do
  /usr/bin/python3 "$root/scripts/screenshots.py" --exe "$exe" --out "$root/docs/screenshots" \
    --scale "$scale"
done
