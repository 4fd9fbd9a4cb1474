#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program on the
# current display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBMI_BUILD_TESTS=OFF
cmake --build "$root/build/release"
exec "$root/build/release/src/kelvane-bmi" "$@"
