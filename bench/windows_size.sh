#!/usr/bin/env bash
# The size of the Windows download: the program's zip and installer, and the
# folder they unpack to, against a hello-world window (bench/HelloWindow.cpp)
# staged and packed the same way, built in one run; then the program's
# folder file by file, unpacked and as the zip stores it. See bench/README.md.
#
#   bench/windows_size.sh
#
# Builds in scripts/windows.sh's folder, build/windows-x64, as it builds
# (Release, the same Qt for Windows, the last commit's time), with the
# benchmarks and without the tests (the next scripts/windows.sh turns them
# on again); the staged folders stay there for bench/windows_startup.py.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/windows-x64"

qt="$("$root/scripts/build-qt-windows.sh" | tail -n 1)"
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
export SOURCE_DATE_EPOCH
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBMI_WERROR=ON \
  -DBMI_BUILD_TESTS=OFF -DBMI_BUILD_BENCH=ON -DBMI_SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" > /dev/null
cmake --build "$build" -j2 --target windows_zip windows_installer bench_hello_zip \
  bench_hello_installer >&2

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
/usr/bin/python3 - "$build" "kelvane-bmi-$version-windows-x64" hello-windows-x64 <<'PY'
import os
import sys
import zipfile

build, program, hello = sys.argv[1:]
MB = 1e6


def unpacked(name):
    """What the folder holds: the zip holds every file of it."""
    with zipfile.ZipFile(os.path.join(build, name + ".zip")) as z:
        return sum(i.file_size for i in z.infolist())


rows = [("measure", "program", "hello world", "ratio")]
for label, size in (("installer", lambda n: os.path.getsize(os.path.join(build, n + "-setup.exe"))),
                    ("zip", lambda n: os.path.getsize(os.path.join(build, n + ".zip"))),
                    ("unpacked", unpacked)):
    p, h = size(program), size(hello)
    rows.append((label, f"{p / MB:.2f} MB", f"{h / MB:.2f} MB", f"{p / h:.2f} x"))

widths = [max(len(r[i]) for r in rows) for i in range(4)]
line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
print(line(rows[0]))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows[1:]:
    print(line(r))

print()
print("| file of the program's folder | unpacked | in the zip |")
print("|---|---|---|")
with zipfile.ZipFile(os.path.join(build, program + ".zip")) as z:
    for info in sorted(z.infolist(), key=lambda i: -i.file_size):
        name = info.filename.split("/", 1)[1]
        print(f"| {name} | {info.file_size / MB:.2f} MB | {info.compress_size / MB:.2f} MB |")
PY
