#!/usr/bin/env bash
# Makes a clean Debian root once and keeps it as a tarball outside the
# checkout; prints the tarball's path as the last line of its output.
#
#   scripts/debian-root.sh SUITE [PACKAGE...]
#
# The root is `debootstrap --variant=minbase SUITE` from the Debian mirror
# that apt on this machine uses (read from its sources at run time), with
# the suite's -updates and -security companions in its sources list and, when
# packages are named, those installed without recommends. It is cached in
# ${BMI_CACHE_DIR:-${XDG_CACHE_HOME:-~/.cache}/kelvane-bmi}/debian-SUITE-<key>.tar,
# where the key is made from this script and the packages: a change of
# either makes a new root. Copies that ask for the same root at once wait
# for the first to make it. Needs root (debootstrap, chroot).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ]; then
  echo "usage: $0 SUITE [PACKAGE...]" >&2
  exit 2
fi
suite=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root (debootstrap, chroot)" >&2; exit 1; }

cache="${BMI_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvane-bmi}"
key="$( (cat "$0"; echo "$suite"; printf '%s\n' "$@") | sha256sum | cut -c1-12)"
tarball="$cache/debian-$suite-$key.tar"
mkdir -p "$cache"
exec 9> "$cache/debian-$suite-$key.lock"
flock 9
if [ -f "$tarball" ]; then
  echo "$tarball"
  exit 0
fi

sources="$("$root/tools/debian_sources.py" "$suite")"
mirror="$(awk -v s="$suite" '$2 == s { print $1; exit }' <<< "$sources")"
if [ -z "$mirror" ]; then
  # A suite this machine's apt does not use: the same mirror as its own
  # Debian, with the suite's name.
  mirror="$("$root/tools/debian_sources.py" "$(. /etc/os-release && echo "$VERSION_CODENAME")" |
    awk '{ print $1; exit }')"
  sources="$mirror $suite"$'\n'"$mirror $suite-updates"
  # Security updates come from the mirror's security archive when it has one.
  security="$("$root/tools/debian_sources.py" "$(. /etc/os-release && echo "$VERSION_CODENAME")" |
    awk '$2 ~ /-security$/ { print $1; exit }')"
  [ -n "$security" ] && sources+=$'\n'"$security $suite-security"
fi
[ -n "$mirror" ] || { echo "apt on this machine has no Debian mirror to copy" >&2; exit 1; }

started=$SECONDS
work="$(mktemp -d "$cache/debian-$suite.XXXXXX")"
target="$work/root"
cleanup() {
  if mountpoint -q "$target/proc" 2> /dev/null; then
    umount "$target/proc" || umount -l "$target/proc" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$target"
debootstrap --variant=minbase "$suite" "$target" "$mirror" > "$work/debootstrap.log" 2>&1 || {
  tail -n 30 "$work/debootstrap.log" >&2
  exit 1
}
awk '{ print "deb " $1 " " $2 " main" }' <<< "$sources" > "$target/etc/apt/sources.list"
if [ $# -gt 0 ]; then
  cp /etc/resolv.conf "$target/etc/resolv.conf"
  mount -t proc proc "$target/proc"
  in_root() {
    chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
  }
  { in_root apt-get update -qq &&
    in_root apt-get install -y -qq --no-install-recommends "$@"; } > "$work/install.log" 2>&1 || {
    tail -n 30 "$work/install.log" >&2
    exit 1
  }
  in_root apt-get clean
  umount "$target/proc"
fi
rm -rf "$target"/var/cache/apt/archives/*.deb
tar -C "$target" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
echo "clean root: debootstrap --variant=minbase $suite${*:+ with $# packages} in" \
  "$((SECONDS - started)) s" >&2
echo "$tarball"
