#!/usr/bin/env bash
# The Windows program, built here and tried under Wine:
#   1. Qt for Windows, built once and cached (scripts/build-qt-windows.sh);
#   2. the program and its unit and widget tests cross-built for 64-bit
#      Windows with warnings as errors, in build/windows-x64;
#   3. the unit and widget tests run under Wine on a private X display;
#   4. the portable zip and the installer made, with the licences of all
#      they ship (tests/windows/test_licences.py);
#   5. the same program, zip and installer built again from a copy of the
#      sources in another folder, and compared byte for byte
#      (beside steps 6 and 7, reported after them);
#   6. the end-to-end test: the program from the zip's folder under Wine,
#      driven with real keys and clicks and read from the screen
#      (tests/windows/test_program.py);
#   7. the installer and uninstaller under Wine as users and package managers
#      run them: through the pages and silently, the registered uninstall
#      commands, a running copy, an update (tests/windows/test_installer.py,
#      which also makes an earlier version's installer with makensis).
# Every step runs even when an earlier one failed (as far as it can without
# it); the exit status is non-zero when any failed.
#
#   scripts/windows.sh [--no-tests]
#
# --no-tests builds the program, the zip and the installer and builds them
# again (steps 1, 2, 4 and 5, without the tests).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/windows-x64"
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

"$root/scripts/install-deps.sh" || exit 1
# The compiler cache serves any copy of the sources under the checkout
# (scripts/test.sh says the same for every build).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=true

step_label="windows: "
source "$root/scripts/steps.sh"

qt=""
build_qt() {
  qt="$("$root/scripts/build-qt-windows.sh" | tail -n 1)" && [ -d "$qt" ]
}

# Every time the build records (resources, the packages' files) is the last
# commit's, so that two builds of one commit give the same bytes.
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)" || exit 1
export SOURCE_DATE_EPOCH

# configure SOURCE BUILD TESTS(ON|OFF): Qt's toolchain file puts its own
# folder among the cross build's search roots and loads ours (the one Qt was
# built with) for the compilers.
configure() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBMI_WERROR=ON \
    -DBMI_BUILD_TESTS="$3" -DBMI_SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$1/cmake/mingw-w64-x86_64.cmake" > /dev/null
}

build_program() {
  configure "$root" "$build" "$([ $run_tests = 1 ] && echo ON || echo OFF)" &&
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

# The program, the zip and the installer built a second time from a copy of
# the sources in another folder (as a fresh checkout of the working tree
# holds them: files git knows of, committed or not), without the tests,
# under another umask and time zone, and compared with this build's. The
# copy's build folder lies where this one's does, relative to its sources,
# so that the compiler cache serves it what this build compiled: the
# objects are the same whichever copy compiled them, and what the two
# builds make of them is compared.
second_build() {
  local name second f started=$SECONDS
  name="$(package_name)" || return 1
  second="$root/build/windows-second"
  "$root/scripts/copy-source.sh" "$second" || return 1
  if ! (umask 0077 && export TZ=Pacific/Kiritimati &&
        configure "$second" "$second/build/windows-x64" OFF &&
        cmake --build "$second/build/windows-x64" --target windows_zip windows_installer) \
      > "$second.log" 2>&1; then
    tail -n 40 "$second.log"
    echo "the second build failed; its folder is kept: $second"
    return 1
  fi
  echo "second build: $((SECONDS - started)) s"
  local same=1
  for f in "kelvane-bmi.exe" "packaging/windows/stage/$name/kelvane-bmi.exe" \
    "$name.zip" "$name-setup.exe"; do
    if ! cmp "$build/$f" "$second/build/windows-x64/$f"; then
      same=0
      echo "$f differs between the two builds; first differing bytes (offset, octal):"
      cmp -l "$build/$f" "$second/build/windows-x64/$f" | head -n 8
    fi
  done
  if [ $same = 0 ]; then
    echo "the second build is kept for a closer look: $second"
    return 1
  fi
  echo "both builds gave the same program, zip and installer:" \
    "$(sha256sum "$build/$name.zip" | cut -c1-16)... (zip)"
  rm -rf "$second" "$second.log"
}

# Every DLL in the zip named with the licences that cover it
# (tests/windows/test_licences.py).
licences() {
  local name
  name="$(package_name)" || return 1
  /usr/bin/python3 "$root/tests/windows/test_licences.py" --zip "$build/$name.zip" --qt "$qt"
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
  step "licences in the zip" licences
  # The second build compiles while the tests under Wine mostly wait for
  # windows: it runs beside them, at low priority, and is reported after them.
  second_log="$(mktemp)"
  (renice -n 10 -p "$BASHPID" > /dev/null && second_build) > "$second_log" 2>&1 &
  second_pid=$!
  trap 'kill $second_pid 2> /dev/null; rm -f "$second_log"' EXIT
  if [ $run_tests = 1 ]; then
    step "end-to-end under Wine" end_to_end
    step "installer under Wine" installer
  fi
  second_build_result() {
    wait $second_pid
    local status=$?
    cat "$second_log"
    return $status
  }
  step "the same bytes from a second build" second_build_result
fi

steps_summary
