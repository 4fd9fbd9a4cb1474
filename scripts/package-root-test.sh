#!/usr/bin/env bash
# Installs a built package into a clean Debian root, as a user of a fresh
# system would, and takes it out again:
#   - the root: `debootstrap --variant=minbase SUITE` (bookworm unless told
#     otherwise) from the Debian mirror that apt on this machine uses, made
#     once and cached outside the checkout by scripts/debian-root.sh, and
#     unpacked afresh for every run;
#   - `apt-get install --no-install-recommends ./kelvane-bmi_*.deb`;
#   - `kelvane-bmi --version`, `--help` and an unknown option with no display;
#   - the program started on the offscreen platform and on an Xvfb display
#     of this machine: its window must come up and save the unit setting;
#   - `apt-get purge` and `apt-get autoremove --purge`: nothing of the
#     package may be left, and nothing else that was not there before.
# Needs root (debootstrap, chroot).
#
#   scripts/package-root-test.sh [--suite SUITE] path/to/kelvane-bmi_VERSION_ARCH.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
suite=bookworm
if [ "${1:-}" = "--suite" ] && [ $# -ge 2 ]; then
  suite=$2
  shift 2
fi
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 [--suite SUITE] path/to/kelvane-bmi_*.deb" >&2
  exit 2
fi
deb="$(realpath "$1")"
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root (debootstrap, chroot)" >&2; exit 1; }

out="$root/build/package"
mkdir -p "$out"
work="$(mktemp -d "$out/root.XXXXXX")"
target="$work/root"
xvfb_pid=""
app_pid=""

cleanup() {
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2> /dev/null || true
  done
  if mountpoint -q "$target/proc" 2> /dev/null; then
    umount "$target/proc" || umount -l "$target/proc" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

in_root() {
  chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# Every file of the root but the ones apt, dpkg and the test itself change
# anyway, for comparing before and after.
snapshot() {
  (cd "$target" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
    -o -path ./run -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt \
    -o -path ./var/lib/dpkg \) -prune -o -print | LC_ALL=C sort)
}

started=$SECONDS
cache="$("$root/scripts/debian-root.sh" "$suite" | tail -n 1)"
mkdir -p "$target"
tar -C "$target" -xf "$cache"
echo "clean root: Debian $suite, unpacked in $((SECONDS - started)) s"
cp /etc/resolv.conf "$target/etc/resolv.conf"
mount -t proc proc "$target/proc" 2> /dev/null || echo "(no /proc in the root: mounting is not allowed here)"

started=$SECONDS
in_root apt-get update -qq
snapshot > "$work/before.txt"
cp "$deb" "$target/tmp/"
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" > "$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  exit 1
}
echo "installed: $(grep -o '[0-9]* newly installed' "$work/install.log") in $((SECONDS - started)) s"
in_root dpkg -L kelvane-bmi > "$work/package-files.txt"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The command line, with no display anywhere.
version="$(dpkg-deb -f "$deb" Version)"
got="$(in_root kelvane-bmi --version)" || fail "kelvane-bmi --version ended with status $?"
[ "$got" = "kelvane-bmi ${version%-*}" ] || fail "kelvane-bmi --version printed '$got'"
in_root kelvane-bmi --help | grep -q -- '--version' || fail "kelvane-bmi --help lists no --version"
status=0
in_root kelvane-bmi --no-such-option 2> "$work/unknown.err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
echo "command line: --version, --help, unknown option: as they should be"

# Starts the installed program with the given environment. The program
# writes nothing at start, so what shows it came up is left to the caller.
start_program() {
  local name=$1
  shift
  local home="/tmp/home-$name"
  hive="$target$home/config/kelvane-bmi/HKEY_LOCAL_MACHINE.reg"
  mkdir -p "$target$home"
  chroot "$target" /usr/bin/env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home" LC_ALL=C.UTF-8 "$@" kelvane-bmi > "$work/$name.log" 2>&1 &
  app_pid=$!
}

stop_program() {
  kill -0 "$app_pid" 2> /dev/null || fail "the program ended by itself"
  kill "$app_pid"
  wait "$app_pid" 2> /dev/null || true
  app_pid=""
}

# Offscreen there is nothing to look at: the program must still be running a
# while after its start.
start_program offscreen QT_QPA_PLATFORM=offscreen
sleep 5
kill -0 "$app_pid" 2> /dev/null || { cat "$work/offscreen.log" >&2; fail "the program ended offscreen"; }
stop_program
echo "offscreen: the program started and kept running"

# The root's program on this machine's Xvfb, through its abstract socket.
# From 150 on: the end-to-end harness counts up from 90, and the two may run
# at the same time.
display=150
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 30))
until DISPLAY=":$display" xdotool getdisplaygeometry > /dev/null 2>&1; do
  kill -0 "$xvfb_pid" 2> /dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  [ $SECONDS -lt $deadline ] || fail "Xvfb did not answer within 30 s"
  sleep 0.2
done
start_program xvfb QT_QPA_PLATFORM=xcb DISPLAY=":$display"
title="Kelvane Inc. BMI/THR Calculator v${version%-*}"
title="${title//./\\.}"
window=$(DISPLAY=":$display" timeout 60 xdotool search --sync --onlyvisible --name "^${title}\$" | head -1)
[ -n "$window" ] || fail "no main window on the X display"
# By keyboard alone: back from the first button, which has the focus, to the
# last in the chain, Metrics, and Space, which the program saves.
DISPLAY=":$display" xdotool windowfocus --sync "$window" key --delay 200 shift+Tab space
deadline=$((SECONDS + 30))
until grep -qs '"Units"="Metric"' "$hive"; do
  [ $SECONDS -lt $deadline ] || fail "Metrics chosen by keyboard, but not saved within 30 s"
  sleep 0.2
done
stop_program
kill "$xvfb_pid"
wait "$xvfb_pid" 2> /dev/null || true
xvfb_pid=""
echo "Xvfb: the main window came up, and Metrics chosen by keyboard was saved"

rm -rf "$target"/tmp/home-*
started=$SECONDS
in_root apt-get purge -y -q kelvane-bmi > "$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; exit 1; }
in_root apt-get autoremove --purge -y -q > "$work/autoremove.log" 2>&1 ||
  { cat "$work/autoremove.log" >&2; exit 1; }
echo "removed in $((SECONDS - started)) s"
if in_root dpkg-query -W -f="\${Status}" kelvane-bmi 2> /dev/null | grep -q .; then
  fail "dpkg still knows kelvane-bmi: $(in_root dpkg-query -W -f="\${Status}" kelvane-bmi)"
fi
while read -r path; do
  [ -d "$target$path" ] && continue
  if [ -e "$target$path" ] || [ -L "$target$path" ]; then
    fail "$path is left after the purge"
  fi
done < "$work/package-files.txt"
rm -f "$target/tmp/$(basename "$deb")"
snapshot > "$work/after.txt"
if ! diff "$work/before.txt" "$work/after.txt" > "$work/left.diff"; then
  cat "$work/left.diff" >&2
  fail "the root differs from before the installation"
fi
echo "clean root: installed, started and removed without a trace"
