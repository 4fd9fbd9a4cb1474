"""The installed program and its Debian package, seen from outside.

contents: installs the build into a temporary prefix and builds the .deb with
CPack, then checks what both hold: exactly the expected files, a desktop
entry and AppStream metadata that their validators accept and that agree with
each other, icons whose pixel size matches their folder, a program without
run paths, and package dependencies that cover every shared library the
program loads.

start: installs into a temporary prefix and starts the installed program on
its own X display (the end-to-end harness); its window must appear with the
window class the desktop entry names.
"""

import argparse
import configparser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import MAIN_TITLE, Session, ScenarioFailure, check, equal  # noqa: E402

ICON_SIZES = (32, 48, 64, 128, 256)


def expected_files(app_id):
    files = {
        "bin/kelvane-bmi",
        f"share/applications/{app_id}.desktop",
        f"share/metainfo/{app_id}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{app_id}.svg",
    }
    files.update(f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in ICON_SIZES)
    return files


def run(*argv, **kw):
    r = subprocess.run(argv, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        raise ScenarioFailure(f"{' '.join(argv)} failed ({r.returncode}):\n{r.stdout}{r.stderr}")
    return r.stdout


def install(build, prefix):
    run("cmake", "--install", build, "--prefix", prefix)


def files_below(root):
    found = set()
    for dirpath, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(dirpath, name), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    parser = configparser.RawConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def check_desktop_entry(prefix, app_id):
    path = os.path.join(prefix, "share/applications", app_id + ".desktop")
    run("desktop-file-validate", path)
    entry = desktop_entry(path)
    equal(entry.get("Type"), "Application", "desktop entry Type")
    equal(entry.get("Name"), "Kelvane Inc. BMI/THR Calculator", "desktop entry Name")
    program = entry.get("Exec", "").split()[0]
    check(os.access(os.path.join(prefix, "bin", program), os.X_OK),
          f"the desktop entry starts {program!r}, which is not installed in bin")
    equal(entry.get("Icon"), app_id, "desktop entry Icon")
    return entry


def check_metainfo(prefix, app_id, version):
    path = os.path.join(prefix, "share/metainfo", app_id + ".metainfo.xml")
    run("appstreamcli", "validate", "--no-net", path)
    root = ET.parse(path).getroot()
    equal(root.findtext("id"), app_id, "metainfo id")
    equal(root.findtext("launchable[@type='desktop-id']"), app_id + ".desktop", "metainfo launchable")
    equal(root.findtext("provides/binary"), "kelvane-bmi", "metainfo binary")
    releases = [r.get("version") for r in root.iter("release")]
    check(releases and releases[0] == version,
          f"metainfo: newest release {releases[:1]}, program version {version}")


def check_icons(prefix, app_id):
    for n in ICON_SIZES:
        path = os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png")
        equal(png_size(path), (n, n), f"pixel size of the {n}x{n} icon")
    svg = ET.parse(os.path.join(prefix, f"share/icons/hicolor/scalable/apps/{app_id}.svg")).getroot()
    equal(svg.tag, "{http://www.w3.org/2000/svg}svg", "root element of the scalable icon")


def check_no_run_path(exe):
    dynamic = run("readelf", "-d", exe)
    check(not re.search(r"\((RPATH|RUNPATH)\)", dynamic), f"{exe} carries a run path:\n{dynamic}")


def packages_of_needed_libraries(exe):
    """The Debian packages that hold the shared libraries exe loads directly."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", run("readelf", "-d", exe))
    listing = run("ldd", exe)
    resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", listing, re.M))
    # The dynamic loader is listed by its path alone, without "=>".
    for path in re.findall(r"^\s*(/\S+) \(0x", listing, re.M):
        resolved.setdefault(os.path.basename(path), path)
    packages = set()
    for lib in needed:
        check(lib in resolved, f"ldd does not resolve {lib}")
        real = os.path.realpath(resolved[lib])
        owner = None
        # /lib is a link to /usr/lib on merged-/usr systems; dpkg knows one name.
        for candidate in {resolved[lib], real, real.replace("/usr/lib/", "/lib/", 1)}:
            r = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            if r.returncode == 0:
                owner = r.stdout.split(":")[0]
                break
        check(owner, f"no package holds {resolved[lib]}")
        packages.add(owner)
    return packages


def dependency_names(depends):
    names = set()
    for clause in depends.split(","):
        for alternative in clause.split("|"):
            if alternative.strip():
                names.add(alternative.split()[0])
    return names


def check_package(build, tmp, app_id, version):
    out = os.path.join(tmp, "package")
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", out)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    equal(len(debs), 1, "number of .deb files CPack made")
    deb = os.path.join(out, debs[0])

    field = lambda name: run("dpkg-deb", "-f", deb, name).strip()  # noqa: E731
    equal(field("Package"), "kelvane-bmi", "package name")
    equal(field("Version"), version, "package version")
    equal(field("Architecture"), run("dpkg", "--print-architecture").strip(), "package architecture")

    listed = set()
    for line in run("dpkg-deb", "-c", deb).splitlines():
        path = line.split(None, 5)[5]
        if not path.endswith("/"):
            listed.add(path)
    equal(listed, {"./usr/" + f for f in expected_files(app_id)}, "files in the package")

    unpacked = os.path.join(tmp, "unpacked")
    run("dpkg-deb", "-x", deb, unpacked)
    exe = os.path.join(unpacked, "usr/bin/kelvane-bmi")
    check_no_run_path(exe)

    depends = dependency_names(field("Depends"))
    missing = packages_of_needed_libraries(exe) - depends
    check(not missing, f"the package does not depend on {sorted(missing)} (Depends: {field('Depends')})")
    for qt in ("libqt6core6", "libqt6gui6", "libqt6widgets6"):
        check(qt in depends, f"the package does not depend on {qt}")


def contents(args, tmp):
    prefix = os.path.join(tmp, "prefix")
    install(args.build, prefix)
    equal(files_below(prefix), expected_files(args.app_id), "files installed under the prefix")
    check_desktop_entry(prefix, args.app_id)
    check_metainfo(prefix, args.app_id, args.version)
    check_icons(prefix, args.app_id)
    check_no_run_path(os.path.join(prefix, "bin/kelvane-bmi"))
    check_package(args.build, tmp, args.app_id, args.version)


def start(args, tmp):
    prefix = os.path.join(tmp, "prefix")
    install(args.build, prefix)
    entry = desktop_entry(os.path.join(prefix, "share/applications", args.app_id + ".desktop"))
    wm_class = entry.get("StartupWMClass")
    check(wm_class, "the desktop entry names no StartupWMClass")
    with Session(os.path.join(prefix, "bin/kelvane-bmi"), tray=None) as s:
        s.start_app()
        equal(s.xdotool("getwindowname", s.main_window).strip(), MAIN_TITLE, "window title")
        # The desktop matches running windows to the entry by this class.
        of_class = s.xdotool("search", "--class", f"^{re.escape(wm_class)}$", check_rc=False).split()
        check(s.main_window in of_class,
              f"the main window's class is not {wm_class!r} (windows of that class: {of_class})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("part", choices=("contents", "start"))
    parser.add_argument("--build", required=True, help="the configured and built build folder")
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="bmi-package-")
    try:
        {"contents": contents, "start": start}[args.part](args, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"package {args.part}: passed")


if __name__ == "__main__":
    main()
