#!/usr/bin/env bash
# The Windows program, built here and tried under Wine:
#   1. Qt for Windows, built once and cached (scripts/build-qt-windows.sh);
#   2. the program and its unit and widget tests cross-built for 64-bit
#      Windows with warnings as errors, in build/windows-x64;
#   3. the unit and widget tests run under Wine on a private X display;
#   4. the portable zip and the installer made;
#   5. the end-to-end test: the program from the zip's folder under Wine,
#      driven with real keys and clicks and read from the screen
#      (tests/windows/test_program.py);
#   6. the installer and uninstaller under Wine as users and package managers
#      run them: through the pages and silently, the registered uninstall
#      commands, a running copy, an update (tests/windows/test_installer.py,
#      which also makes an earlier version's installer with makensis).
# Every step runs even when an earlier one failed (as far as it can without
# it); the exit status is non-zero when any failed.
#
#   scripts/windows.sh [--no-tests]
#
# --no-tests builds the program, the zip and the installer only.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/windows-x64"
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

"$root/scripts/install-deps.sh" || exit 1

step_label="windows: "
source "$root/scripts/steps.sh"

qt=""
build_qt() {
  qt="$("$root/scripts/build-qt-windows.sh" | tail -n 1)" && [ -d "$qt" ]
}

# Qt's toolchain file puts its own folder among the cross build's search roots
# and loads ours (the one Qt was built with) for the compilers.
build_program() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBMI_WERROR=ON \
    -DBMI_BUILD_TESTS=$([ $run_tests = 1 ] && echo ON || echo OFF) \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" > /dev/null &&
    cmake --build "$build"
}

# Under Wine on a private X display with a window manager (the harness's
# session, without a tray host), in a Wine prefix of this run's own.
under_wine() {
  WINEPREFIX="$build/wine-prefix" /usr/bin/python3 "$root/tests/e2e/harness.py" session \
    --tray none -- "$@"
}

unit_and_widget_tests() {
  rm -rf "$build/wine-prefix"
  under_wine /usr/bin/python3 "$root/tests/windows/wine.py" make-prefix &&
    under_wine ctest --test-dir "$build" -L "unit|widget" --output-on-failure -j2
}

packages() {
  cmake --build "$build" --target windows_zip windows_installer
}

# The packages' names, exactly as the build names them: a glob would join an
# older version's package left in the folder to this one's.
package_name() {
  local version
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
  [ -n "$version" ] && echo "kelvane-bmi-$version-windows-x64"
}

end_to_end() {
  local exe name
  name="$(package_name)" || return 1
  exe="$build/packaging/windows/stage/$name/kelvane-bmi.exe"
  /usr/bin/python3 "$root/tests/windows/test_program.py" --exe "$exe"
}

installer() {
  local setup zip name
  name="$(package_name)" || return 1
  setup="$build/$name-setup.exe"
  zip="$build/$name.zip"
  /usr/bin/python3 "$root/tests/windows/test_installer.py" --exe "$setup" --zip "$zip"
}

step "Qt for Windows" build_qt
if [ -n "$qt" ]; then
  step "build" build_program
  if [ $run_tests = 1 ]; then
    step "unit and widget tests under Wine" unit_and_widget_tests
  fi
  step "zip and installer" packages
  if [ $run_tests = 1 ]; then
    step "end-to-end under Wine" end_to_end
    step "installer under Wine" installer
  fi
fi

steps_summary
