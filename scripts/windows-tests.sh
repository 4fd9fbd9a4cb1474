#!/usr/bin/env bash
# The settings store's Windows registry back end, compiled and tested: builds
# ModRegistry, Preference and RegistryApiWin with the shared cases
# (tests/settings/ModRegistryCases.h) for 64-bit Windows with mingw-w64, and
# runs them under Wine against Wine's own registry, in a Wine prefix of their
# own that is removed afterwards. CTest runs this as the test
# settings_windows_tests.
#
#   scripts/windows-tests.sh [OUTPUT_FOLDER]    (default build/windows)
#
# Exit status: 0 all cases passed, 1 a case failed or the build failed,
# 77 skipped (no mingw-w64 compiler, or the program was built but there is no
# Wine to run it); scripts/install-deps.sh installs both. BMI_MINGW_CXX and
# BMI_WINE name another compiler or Wine loader.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/windows}"
mkdir -p "$out"

cxx="${BMI_MINGW_CXX:-x86_64-w64-mingw32-g++}"
if ! command -v "$cxx" > /dev/null; then
  echo "SKIPPED: no mingw-w64 C++ compiler ($cxx); install g++-mingw-w64-x86-64"
  exit 77
fi
launcher=()
command -v ccache > /dev/null && launcher=(ccache)

# There is no Qt for mingw-w64 on Debian: a stand-in for the few QtCore
# classes the code under test uses (tests/settings/windows/qtshim) comes
# first on the include path.
sources=(
  src/settings/ModRegistry.cpp
  src/settings/Preference.cpp
  src/settings/RegistryApiWin.cpp
  tests/settings/windows/qtshim/QtShim.cpp
  tests/settings/windows/WindowsRegistryTest.cpp
)
flags=(-std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror
  -I "$root/tests/settings/windows/qtshim" -I "$root/src" -I "$root/tests/settings")
exe="$out/settings_windows_tests.exe"
start=$SECONDS
objects=()
for source in "${sources[@]}"; do
  object="$out/$(basename "$source" .cpp).o"
  "${launcher[@]}" "$cxx" "${flags[@]}" -c "$root/$source" -o "$object"
  objects+=("$object")
done
"$cxx" -static "${objects[@]}" -o "$exe"
echo "cross-built $(basename "$exe") in $((SECONDS - start)) s"

# Debian's wine64 loader is not on PATH; BMI_WINE names another one.
wine=""
for candidate in ${BMI_WINE:-/usr/lib/wine/wine64 "$(command -v wine64 || true)" \
  "$(command -v wine || true)"}; do
  if [ -x "$candidate" ]; then
    wine="$candidate"
    break
  fi
done
if [ -z "$wine" ]; then
  echo "SKIPPED: the Windows test was built but not run: no Wine found (${BMI_WINE:-install wine64})"
  exit 77
fi
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || true)"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/bmi-wine.XXXXXX")"
cleanup() {
  # Stops the server of this prefix only, then removes the prefix.
  if [ -n "$wineserver" ]; then
    WINEPREFIX="$prefix" "$wineserver" -k 2> /dev/null || true
  fi
  rm -rf "$prefix"
}
trap cleanup EXIT

# A console program needs no display; no Mono or Gecko is offered for the new
# prefix; LC_ALL gives the ANSI code page 1252 that the cases expect.
start=$SECONDS
status=0
env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 \
  "$wine" "$exe" 2> "$out/wine-stderr.log" || status=$?
echo "ran under $(basename "$wine") in a new prefix in $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
  echo "FAILED (exit status $status); Wine's own messages:"
  cat "$out/wine-stderr.log"
  exit 1
fi
