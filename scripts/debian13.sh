#!/usr/bin/env bash
# The program on Debian 13 (trixie, Qt 6.8), in a clean Debian 13 root made
# like the Debian 12 one (scripts/debian-root.sh):
#   1. the program and its tests built there with warnings as errors, and
#      the unit and widget tests run there;
#   2. with a package given, that package (built on Debian 12) installed,
#      started and purged in a clean Debian 13 root
#      (scripts/package-root-test.sh --suite trixie).
# The build keeps a compiler cache of its own outside the checkout. Needs
# root (debootstrap, chroot, mount).
#
#   scripts/debian13.sh [path/to/kelvane-bmi_VERSION_ARCH.deb]
#   scripts/debian13.sh --root-only     only makes the roots, when not cached
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="${1:-}"
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root (debootstrap, chroot, mount)" >&2; exit 1; }

suite=trixie
# What building and the unit and widget tests need, as scripts/install-deps.sh
# names it for this machine.
packages=(
  cmake ninja-build g++ pkg-config ccache python3
  qt6-base-dev qt6-base-dev-tools libgl-dev googletest libgtest-dev
  fonts-dejavu-core fonts-dejavu-extra
  # a session bus of its own for the notification-area host's test
  dbus
  # the install rules' checks: the manual page, the desktop entry, the
  # metadata, the binaries' fields
  scdoc man-db desktop-file-utils appstream dpkg-dev
)

cache="${BMI_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvane-bmi}"
started=$SECONDS
tarball="$("$root/scripts/debian-root.sh" "$suite" "${packages[@]}" | tail -n 1)"
if [ "$deb" = --root-only ]; then
  "$root/scripts/debian-root.sh" "$suite" > /dev/null
  exit 0
fi
work="$root/build/debian13"
target="$work/root"
mounts=()
# Removes the work folder, but never while anything is mounted in it: a bind
# mount of the compiler cache on the same file system would be emptied too.
remove_work() {
  if awk -v w="$work/" 'index($2, w) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "still mounted under $work; left as it is" >&2
    return 1
  fi
  rm -rf "$work"
}
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2> /dev/null || umount -l "${mounts[i]}" || true
  done
  remove_work
}
trap cleanup EXIT

remove_work
mkdir -p "$target" "$cache/ccache-debian13"
tar -C "$target" -xf "$tarball"
"$root/scripts/copy-source.sh" "$target/src"
mkdir -p "$target/ccache"
mount --bind "$cache/ccache-debian13" "$target/ccache"
mounts+=("$target/ccache")
mount -t proc proc "$target/proc"
mounts+=("$target/proc")
echo "Debian 13 root ready in $((SECONDS - started)) s"

qt="$(chroot "$target" dpkg-query -W -f='${Version}' qt6-base-dev)"
gcc="$(chroot "$target" dpkg-query -W -f='${Version}' g++)"
echo "building with Qt $qt and g++ $gcc"
chroot "$target" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LC_ALL=C.UTF-8 \
  CCACHE_DIR=/ccache CCACHE_BASEDIR=/src CCACHE_NOHASHDIR=true /bin/sh -c '
  set -e
  cmake -S /src -B /src/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMI_WERROR=ON \
    -DBMI_BUILD_TESTS=ON > /src/configure.log
  cmake --build /src/build
  ctest --test-dir /src/build -L "unit|widget" --output-on-failure -j2
'

if [ -n "$deb" ]; then
  [ -f "$deb" ] || { echo "no package to install: $deb" >&2; exit 1; }
  "$root/scripts/package-root-test.sh" --suite "$suite" "$deb"
fi
echo "Debian 13: passed"
