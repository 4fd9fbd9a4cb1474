#!/usr/bin/python3
"""The Windows zip carries the licences of everything it ships besides the
program: every DLL in it is named in licenses/README.txt with files that are
in the zip and hold licence text; Qt's DLLs carry Qt's licence and the
notices of the third-party code built into them; the compiler's run-time
libraries carry their Debian packages' copyright files; and Qt/SOURCE.txt
says which Debian source package Qt was built from, with which patches.

    test_licences.py --zip kelvane-bmi-<version>-windows-x64.zip --qt <Qt for Windows folder>
"""
import argparse
import os
import sys
import zipfile

# Third-party code that the build of each DLL is known to contain, by the
# identifier its attribution gives it: what the index must name for it.
BUILT_IN = {
    "Qt6Core.dll": ["zlib", "doubleconversion"],
    "Qt6Gui.dll": ["libpng"],
    "imageformats/qjpeg.dll": ["libjpeg"],
}
QT_LICENCE = "Qt/LICENSES/LGPL-3.0-only.txt"


def parse_index(text):
    """{DLL path: [files]} from the index: a DLL's path at the start of a
    line, its files indented below it."""
    entries, current = {}, None
    lines = text.splitlines()
    # The introduction ends at the first blank line.
    body = lines[lines.index("") + 1:] if "" in lines else []
    for line in body:
        if not line.strip():
            current = None
        elif line.startswith("  ") and current is not None:
            entries[current].append(line.strip())
        elif not line.startswith(" "):
            current = line.strip()
            entries[current] = []
    return entries


def check(zip_path, qt):
    failures = []
    with zipfile.ZipFile(zip_path) as z:
        names = z.namelist()
        top = names[0].split("/", 1)[0] + "/"
        files = {n[len(top):]: n for n in names if n.startswith(top)}
        dlls = sorted(p for p in files if p.lower().endswith(".dll"))
        if not dlls:
            return ["the zip holds no DLL"]
        index_name = "licenses/README.txt"
        if index_name not in files:
            return [f"the zip has no {index_name}"]
        index = parse_index(z.read(files[index_name]).decode("utf-8"))

        def text_of(path):
            return z.read(files[path]).decode("utf-8", "replace") if path in files else None

        for dll in dlls:
            covered = index.get(dll)
            if not covered:
                failures.append(f"{dll} is shipped but the index names no licence for it")
                continue
            for f in covered:
                text = text_of("licenses/" + f)
                if text is None:
                    failures.append(f"{dll}: the index names licenses/{f}, which is not in the zip")
                elif len(text.strip()) < 200 and "Licence: Public Domain" not in text:
                    # Code in the public domain has a notice and no licence.
                    failures.append(f"{dll}: licenses/{f} holds no licence text")
            base = os.path.basename(dll)
            from_qt = (os.path.exists(os.path.join(qt, "bin", base))
                       or os.path.exists(os.path.join(qt, "plugins", dll)))
            if from_qt and QT_LICENCE not in covered:
                failures.append(f"{dll} is Qt's, but its files do not include {QT_LICENCE}")
            if not from_qt and not any(f.startswith("MinGW/") for f in covered):
                failures.append(f"{dll} is no Qt DLL, and no run-time package's copyright covers it")
            for ident in BUILT_IN.get(dll, []):
                if f"Qt/third-party/{ident}.txt" not in covered:
                    failures.append(f"{dll} is built with {ident}, which its files do not name")
        for listed in index:
            if listed not in files:
                failures.append(f"the index names {listed}, which the zip does not ship")

        source = text_of("licenses/Qt/SOURCE.txt") or ""
        if not source:
            failures.append("the zip has no licenses/Qt/SOURCE.txt")
        else:
            with open(os.path.join(qt, "notices", "SOURCE.txt")) as f:
                if f.read() != source:
                    failures.append("licenses/Qt/SOURCE.txt is not the one Qt was built with")
            for needed in ("qt6-base", "Debian's patches applied", "scripts/build-qt-windows.sh"):
                if needed not in source:
                    failures.append(f"licenses/Qt/SOURCE.txt does not say {needed!r}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--qt", required=True, help="the Qt for Windows folder the zip was built with")
    args = parser.parse_args()
    failures = check(args.zip, args.qt)
    for f in failures:
        print("FAILED:", f)
    if failures:
        return 1
    print("licences: every shipped DLL is covered")
    return 0


if __name__ == "__main__":
    sys.exit(main())
