#!/usr/bin/env bash
# Builds the Debian package as a distribution would and checks it:
#   1. copies the files git knows of (committed or not, nothing it ignores,
#      so no build folders; scripts/copy-source.sh) into build/package/a/
#      and runs `dpkg-buildpackage -us -uc -b` there;
#   2. lintian: no error and no warning;
#   3. the package's contents (with their owners and modes), fields,
#      hardening (_FORTIFY_SOURCE from the build's log), debug symbols and
#      licence (tests/packaging/test_package.py deb);
#   4. builds it again from a second copy in another folder, two days later
#      (faketime), under another host name, time zone and umask, and requires
#      byte-identical .deb files;
#   5. installs it into a clean Debian 12 root, starts and removes it there
#      (scripts/package-root-test.sh).
#
#   scripts/package.sh [--no-second-build] [--no-root]
#
# The packages and their logs stay in build/package/a/ (and b/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/package"
second_build=1
clean_root=1
for arg in "$@"; do
  case "$arg" in
    --no-second-build) second_build=0 ;;
    --no-root) clean_root=0 ;;
    *) echo "usage: $0 [--no-second-build] [--no-root]" >&2; exit 2 ;;
  esac
done

version="$(sed -n 's/^project(KelvaneBmi VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
debian_version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
arch="$(dpkg --print-architecture)"
deb="kelvane-bmi_${debian_version}_${arch}.deb"
dbgsym="kelvane-bmi-dbgsym_${debian_version}_${arch}.deb"

build() {
  local folder=$1 log=$2
  shift 2
  local started=$SECONDS
  (cd "$folder" && "$@" dpkg-buildpackage -us -uc -b -Jauto) > "$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "dpkg-buildpackage failed; the whole log is $log" >&2
    return 1
  }
  echo "built $(basename "$folder") in $((SECONDS - started)) s"
}

echo "== building kelvane-bmi $debian_version"
"$root/scripts/copy-source.sh" "$out/a/kelvane-bmi-$version"
build "$out/a/kelvane-bmi-$version" "$out/a/build.log"
for f in "$deb" "$dbgsym"; do
  [ -f "$out/a/$f" ] || { echo "the build made no $f" >&2; exit 1; }
done

echo "== lintian"
lintian --fail-on error,warning --info "$out/a/kelvane-bmi_${debian_version}_${arch}.changes"

echo "== contents"
/usr/bin/python3 "$root/tests/packaging/test_package.py" deb --deb "$out/a/$deb" \
  --dbgsym "$out/a/$dbgsym" --version "$version" \
  --build-folder "$out/a/kelvane-bmi-$version" --build-log "$out/a/build.log"

if [ "$second_build" -eq 1 ]; then
  echo "== second build, elsewhere and later"
  "$root/scripts/copy-source.sh" "$out/b/src"
  # A day on, the clock runs on; the host name, time zone, umask and locale
  # differ too. SOURCE_DATE_EPOCH comes from debian/changelog either way.
  build "$out/b/src" "$out/b/build.log" \
    unshare --uts sh -c 'hostname builder-two && umask 0077 && exec "$@"' sh \
    env TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 faketime -f +2d
  for f in "$deb" "$dbgsym"; do
    if ! cmp "$out/a/$f" "$out/b/$f"; then
      echo "$f differs between the two builds" >&2
      if command -v diffoscope > /dev/null; then
        diffoscope "$out/a/$f" "$out/b/$f" >&2 || true
      fi
      exit 1
    fi
  done
  echo "both builds gave byte-identical packages: $(sha256sum "$out/a/$deb" | cut -c1-16)..."
fi

if [ "$clean_root" -eq 1 ]; then
  "$root/scripts/package-root-test.sh" "$out/a/$deb"
fi
echo "package: passed"
