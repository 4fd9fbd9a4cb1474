#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  googletest libgtest-dev libbenchmark-dev
  # static analysis and the format check (over the files git tracks), and the
  # package's copy of the checkout
  git clang-tidy cppcheck clang-format
  # fuzzing: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-dev
  # run on an X display and the offscreen platform; DejaVu Sans Condensed
  # (fonts-dejavu-extra) is the face drawn where Verdana and Tahoma are missing
  qt6-qpa-plugins libxkbcommon-x11-0 fonts-dejavu-core fonts-dejavu-extra
  # end-to-end tests: X server, window manager, tray host, input, accessibility
  xvfb xauth openbox trayer xdotool wmctrl dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi
  # window geometry and frame extents for the end-to-end tests (xwininfo, xprop)
  x11-utils
  # a second X client that asks for the pointer (pointer-grab scenario)
  python3-xlib
  # artwork: ImageMagick with its SVG reader (the program icon is an SVG)
  imagemagick libmagickcore-6.q16-6-extra
  # the manual page
  scdoc man-db
  # the Debian package and its checks: build (build-essential, which
  # dpkg-buildpackage requires of every build), lintian, a second build on
  # another day, a clean Debian 12 root
  build-essential dpkg-dev debhelper file desktop-file-utils appstream lintian faketime debootstrap
  # running natively on Wayland, and the Wayland end-to-end test
  qt6-wayland weston
  # the Windows program: cross compiler (the -posix variant: Qt for Windows
  # needs its threads), Wine to run the program and its tests with Wine's own
  # Tahoma and MS Sans Serif (fonts-wine), the installer's maker (nsis), and
  # tesseract to read the program's windows from the screen
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine64 fonts-wine nsis tesseract-ocr
  tesseract-ocr-eng
  # Qt for Windows: its source comes as .tar.xz
  xz-utils
  # the Windows program's portable zip: Info-ZIP's zip, whose strongest deflate
  # and fixed entry order the packaging asks for
  zip
  # benchmarks (bench/run.sh): instruction counts, peak memory, and XTest to
  # press keys without a helper process when timing the real program
  valgrind time libxtst6
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
