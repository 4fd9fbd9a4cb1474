#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   1. the program and its tests built once, with warnings as errors, under
#      AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
#      (scripts/sanitize.sh), and every CTest label run in that build: the
#      unit and widget tests, then the end-to-end tests on X displays and
#      Wayland, which drive the sanitized program itself;
#   2. every fuzz target for a bounded time, one on each processor at a time
#      (scripts/fuzz.sh; BMI_FUZZ_SECONDS, default 60 per target);
#   3. static analysis, clang-tidy and cppcheck (scripts/analyze.sh);
#   4. the format check, clang-format over our C++ sources
#      (scripts/check-format.sh);
#   5. the Debian package: built twice, lintian, identical bytes, installed,
#      started and removed in a clean Debian 12 root (scripts/package.sh);
#   6. the Windows program: cross-built against Qt for Windows, its unit and
#      widget tests, the program itself and its installer under Wine
#      (scripts/windows.sh);
#   7. Debian 13: the program and its tests built there with warnings as
#      errors, the unit and widget tests run there, and the Debian 12
#      package installed, started and removed in a clean Debian 13 root
#      (scripts/debian13.sh).
# Each step prints its wall and processor time, and the end the totals.
#
#   scripts/test.sh            everything, as CI runs it
#   scripts/test.sh --quick    only a plain build (build/test) and its unit
#                              and widget tests: a few minutes, for use
#                              between commits
#
# What takes long is made once and kept outside the checkout
# (${XDG_CACHE_HOME:-~/.cache}): the compiler cache, which serves any clone of
# the project at any path, Qt for Windows and the clean Debian roots. When Qt
# for Windows or a root is not made yet, making it starts at once in the
# background, at low priority, so that it uses what the build steps leave of
# the processors; the steps that need it wait for it.
# Every step runs even when an earlier one failed; the exit status is non-zero
# when any failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh" || exit 1

# One compiler cache for every build of every clone: paths under the
# checkout are hashed relative to it, and the build folder's own path is
# left out, so that a fresh clone elsewhere finds what an earlier one built.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true

# Compilers touch much fresh memory, and in small pages each first touch is a
# fault, which on a virtual machine is a costly trip to its host: here about
# a sixth of a compiler's time went to the system. With transparent huge pages
# for every process, compiling a file of Qt widgets took 40 % less processor
# time (user and system) on the machine this was measured on. Where the run
# may (as root), it asks for them, and puts the setting back at the end.
thp=/sys/kernel/mm/transparent_hugepage/enabled
thp_before="$(sed -n 's/.*\[\(.*\)\].*/\1/p' "$thp" 2> /dev/null)"
if [ -n "$thp_before" ] && [ "$thp_before" != always ] && [ -w "$thp" ]; then
  echo always > "$thp" 2> /dev/null || thp_before=""
else
  thp_before=""
fi

# Background jobs by name (below), ended with the run.
declare -A background=()
logs="$(mktemp -d)"
cleanup() {
  local pid
  for pid in "${background[@]}"; do
    kill -- -"$pid" 2> /dev/null
  done
  rm -rf "$logs"
  [ -z "$thp_before" ] || echo "$thp_before" > "$thp" 2> /dev/null || true
}
trap cleanup EXIT

source "$root/scripts/steps.sh"

if [ $quick = 1 ]; then
  build="$root/build/test"
  quick_build() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMI_WERROR=ON \
      -DBMI_BUILD_TESTS=ON > /dev/null &&
      cmake --build "$build"
  }
  step "build" quick_build
  step "unit and widget tests" ctest --test-dir "$build" -L 'unit|widget' --output-on-failure -j2
  steps_summary
  exit
fi

# The long makings, in the background. Each runs in a process group of its
# own (setsid), so that leaving ends all of it, ninja and the compilers too:
# an orphaned ninja would keep the cache's lock, and the next run would wait
# for it and then throw its work away.
in_background() {
  local name=$1
  shift
  setsid nice -n 10 "$@" > "$logs/$name.log" 2>&1 &
  background[$name]=$!
}
in_background qt "$root/scripts/build-qt-windows.sh"
in_background roots sh -c '"$1"/scripts/debian-root.sh bookworm && "$1"/scripts/debian13.sh --root-only' \
  sh "$root"

# waits for the background job NAME and shows what it printed
wait_for() {
  local status=0
  wait "${background[$1]}" || status=$?
  cat "$logs/$1.log"
  return $status
}

# Where the cores would idle, a step runs beside another: fuzzing (a target
# on each processor, at low priority) beside the end-to-end tests, which
# mostly wait for windows. Not beside the unit tests: the store's tests time
# the lock between running copies.
step "build under the sanitizers" "$root/scripts/sanitize.sh" --build-only
step "unit and widget tests" "$root/scripts/sanitize.sh" 'unit|widget'
in_background fuzz "$root/scripts/fuzz.sh" "${BMI_FUZZ_SECONDS:-60}"
step "end-to-end tests" "$root/scripts/sanitize.sh" e2e
step "fuzzing" wait_for fuzz
step "static analysis" "$root/scripts/analyze.sh" "$root/build/asan"
step "format check" "$root/scripts/check-format.sh"
step "clean Debian roots" wait_for roots
step "Debian package" "$root/scripts/package.sh"
deb="$root/build/package/a/kelvane-bmi_$(dpkg-parsechangelog -l "$root/debian/changelog" \
  -S Version)_$(dpkg --print-architecture).deb"
step "Qt for Windows" wait_for qt
step "Windows" "$root/scripts/windows.sh"
# Not beside another step: the store's tests among its unit tests time the
# lock between copies, and a starved run would go past its wait budget.
step "Debian 13" "$root/scripts/debian13.sh" "$deb"

steps_summary
