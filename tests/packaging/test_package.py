"""The installed program and its Debian package, seen from outside.

contents: installs the build into a temporary prefix and checks what it holds:
exactly the expected files, a desktop entry and AppStream metadata that their
validators accept and that agree with each other, icons whose pixel size
matches their folder, a program without run paths, a command line that works
without a display, a manual page that renders cleanly and documents every
option, and one licence and one version wherever the source states them.

start: installs into a temporary prefix and starts the installed program on
its own X display (the end-to-end harness); its window must appear with the
window class the desktop entry names.

deb: checks a package built by dpkg-buildpackage (scripts/package.sh): its
fields, files and their owners and modes, dependencies, hardening, debug
symbols and copyright file.
"""

import argparse
import configparser
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import MAIN_TITLE, Session, ScenarioFailure, check, equal  # noqa: E402

ICON_SIZES = (32, 48, 64, 128, 256)


SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def expected_files(app_id):
    files = {
        "bin/kelvane-bmi",
        "share/man/man1/kelvane-bmi.1",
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
    report = run("appstreamcli", "validate", "--pedantic", "--no-net", "--format=yaml", path)
    severities = set(re.findall(r"^\s*severity:\s*(\S+)", report, re.M))
    check(severities <= {"info", "pedantic"}, f"appstreamcli reports more than notes:\n{report}")
    root = ET.parse(path).getroot()
    equal(root.findtext("id"), app_id, "metainfo id")
    equal(root.findtext("launchable[@type='desktop-id']"), app_id + ".desktop", "metainfo launchable")
    equal(root.findtext("provides/binary"), "kelvane-bmi", "metainfo binary")
    releases = [r.get("version") for r in root.iter("release")]
    check(releases and releases[0] == version,
          f"metainfo: newest release {releases[:1]}, program version {version}")
    check(root.findtext("url[@type='bugtracker']"), "metainfo names no bug tracker")
    check(root.find("content_rating") is not None, "metainfo has no content rating")
    return root


def check_screenshots(metainfo):
    """Every screenshot is one of the README's pictures, by file name."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    images = [i.text for i in metainfo.iter("image")]
    check(images, "metainfo shows no screenshots")
    for url in images:
        name = url.rsplit("/", 1)[-1]
        check(url.startswith("http://www.kelvane.example/"), f"screenshot {url} is not on the maker's site")
        check(os.path.exists(os.path.join(SOURCE, "docs/screenshots", name)),
              f"screenshot {url}: no docs/screenshots/{name}")
        check(f"(docs/screenshots/{name})" in readme, f"screenshot {url}: the README does not show {name}")


def licence_of_copyright_file(text):
    """The short name of the licence of "Files: *" and that licence's text."""
    paragraphs = text.split("\n\n")
    files = next(p for p in paragraphs if p.startswith("Files: *"))
    name = re.search(r"^License: (\S+)", files, re.M).group(1)
    body = next(p for p in paragraphs if p.startswith(f"License: {name}\n"))
    lines = body.split("\n")[1:]
    return name, "\n".join("" if line == " ." else line[1:] for line in lines).strip()


def check_licence(metainfo, copyright_text):
    """One licence: LICENSE, the package's copyright file and the metainfo."""
    with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
        licence = f.read().strip()
    name, text = licence_of_copyright_file(copyright_text)
    equal(text, licence, f"text of the licence {name} in the copyright file")
    equal(metainfo.findtext("project_license"), f"LicenseRef-{name}", "metainfo project_license")


def check_versions(metainfo, version):
    """The changelog's newest entry is this version, released on the day the
    metainfo names."""
    changelog = os.path.join(SOURCE, "debian/changelog")
    upstream = run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").strip().rsplit("-", 1)[0]
    equal(upstream, version, "version of the newest debian/changelog entry")
    date = run("dpkg-parsechangelog", "-l", changelog, "-S", "Date").strip()
    day = run("date", "-u", "-d", date, "+%Y-%m-%d").strip()
    equal(metainfo.find("releases/release").get("date"), day, "date of the newest release")


def check_command_line(exe, version):
    """--version and --help work with no display to connect to; anything
    unknown ends with status 2 before a window could open."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"  # a window would need a display, and there is none
    for argv, status, out, err in (
            (["--version"], 0, f"kelvane-bmi {version}\n", ""),
            (["-v"], 0, f"kelvane-bmi {version}\n", ""),
            (["--help"], 0, "Usage: kelvane-bmi [options]\n", ""),
            (["--no-such-option"], 2, "", "kelvane-bmi: Unknown option 'no-such-option'.\n"),
            (["a-file"], 2, "", "kelvane-bmi: unexpected argument 'a-file'\n")):
        r = subprocess.run([exe, *argv], env=env, capture_output=True, text=True, timeout=60)
        equal(r.returncode, status, f"exit status of kelvane-bmi {' '.join(argv)} ({r.stderr})")
        check(r.stdout.startswith(out) and (out or not r.stdout),
              f"kelvane-bmi {' '.join(argv)} printed {r.stdout!r}")
        check(r.stderr.startswith(err) and (err or not r.stderr),
              f"kelvane-bmi {' '.join(argv)} complained {r.stderr!r}")


def options_of_help(exe):
    help_text = run(exe, "--help")
    return sorted(set(re.findall(r"^\s+(?:-\w, )?--([\w-]+)", help_text, re.M)))


def check_man_page(prefix, exe):
    page = os.path.join(prefix, "share/man/man1/kelvane-bmi.1")
    r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                       capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
    equal((r.returncode, r.stderr), (0, ""), "man's verdict on the manual page")
    text = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="200", MAN_KEEP_FORMATTING="")).stdout
    text = re.sub(".\b", "", text)
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
                    "EXIT STATUS"):
        check(re.search(f"^{heading}$", text, re.M), f"the manual page has no {heading} section")
    for option in options_of_help(exe):
        check(re.search(f"^\\s+(-\\w, )?--?{re.escape(option)}\\b", text, re.M),
              f"the manual page does not describe --{option}, which --help lists")
    for variable in ("XDG_CONFIG_HOME", "QT_SCALE_FACTOR"):
        check(re.search(f"^\\s+{variable}$", text, re.M), f"the manual page does not explain {variable}")
    check("HKEY_LOCAL_MACHINE.reg" in text, "the manual page does not say where the setting is kept")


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


def contents(args, tmp):
    prefix = os.path.join(tmp, "prefix")
    install(args.build, prefix)
    equal(files_below(prefix), expected_files(args.app_id), "files installed under the prefix")
    exe = os.path.join(prefix, "bin/kelvane-bmi")
    check_desktop_entry(prefix, args.app_id)
    metainfo = check_metainfo(prefix, args.app_id, args.version)
    check_screenshots(metainfo)
    with open(os.path.join(SOURCE, "debian/copyright"), encoding="utf-8") as f:
        check_licence(metainfo, f.read())
    check_versions(metainfo, args.version)
    check_icons(prefix, args.app_id)
    check_no_run_path(exe)
    check_command_line(exe, args.version)
    check_man_page(prefix, exe)


def elf_facts(exe):
    return run("readelf", "--file-header", "--program-headers", "--dynamic", "--dyn-syms",
               "--notes", "-W", exe)


def check_hardening(exe):
    """What dpkg-buildflags' hardening=+all gives: a position-independent
    program, read-only relocations bound at start, a stack protector."""
    facts = elf_facts(exe)
    check("DYN (Position-Independent Executable file)" in facts, f"{exe} is no PIE")
    check(re.search(r"^\s+GNU_RELRO\b", facts, re.M), f"{exe} has no RELRO segment")
    check(re.search(r"\(FLAGS\).*BIND_NOW", facts), f"{exe} does not bind at start (BIND_NOW)")
    check("__stack_chk_fail" in facts, f"{exe} has no stack protector")


def check_fortify(build_log):
    """_FORTIFY_SOURCE leaves a mark in a program only where it calls a C
    library function on an object whose size is known when compiling (the
    checking variant, __memcpy_chk and the like); this program calls memcpy
    and its kin only with sizes known at run time, so its build is checked
    instead: every compile of it has _FORTIFY_SOURCE at level 2 or more, and
    the optimisation without which the macro does nothing."""
    with open(build_log, encoding="utf-8", errors="replace") as f:
        compiles = [line for line in f if re.search(r"\s-o\s+\S+\.o\s+-c\s+\S+", line)]
    check(compiles, f"{build_log} shows no compile command")
    for line in compiles:
        source = re.search(r"\s-c\s+(\S+)", line).group(1)
        levels = re.findall(r"\s-D_FORTIFY_SOURCE=(\d+)", line)
        check(levels and int(levels[-1]) >= 2 and "-U_FORTIFY_SOURCE" not in line,
              f"{source} was compiled without _FORTIFY_SOURCE=2")
        optimisation = re.findall(r"\s-O(\w*)", line)
        check(optimisation and optimisation[-1] != "0",
              f"{source} was compiled without optimisation, so without _FORTIFY_SOURCE")


def check_file_modes(deb):
    """What dh_fixperms leaves: everything belongs to root, folders and the
    program are 0755, every other file 0644; no set-id or sticky bit, no
    link, device or pipe."""
    tar_bytes = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True,
                               check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(tar_bytes)) as tar:
        for member in tar.getmembers():
            name = member.name
            owner = (member.uid, member.gid, member.uname, member.gname)
            equal(owner, (0, 0, "root", "root"), f"owner of {name} in the package")
            check(not member.mode & 0o7000, f"{name} in the package has set-id or sticky bits "
                                            f"({member.mode:04o})")
            check(member.isdir() or member.isfile(), f"{name} in the package is no file or folder")
            executable = member.isdir() or name == "./usr/bin/kelvane-bmi"
            equal(f"{member.mode:04o}", "0755" if executable else "0644", f"mode of {name} in the package")


def build_id(path):
    return re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "--notes", path)).group(1)


def deb(args, tmp):
    field = lambda deb, name: run("dpkg-deb", "-f", deb, name).strip()  # noqa: E731
    equal(field(args.deb, "Package"), "kelvane-bmi", "package name")
    check(field(args.deb, "Version").startswith(args.version + "-"),
          f"package version {field(args.deb, 'Version')} is not of {args.version}")
    equal(field(args.deb, "Architecture"), run("dpkg", "--print-architecture").strip(),
          "package architecture")
    check("qt6-wayland" in dependency_names(field(args.deb, "Recommends")),
          "the package does not recommend qt6-wayland")

    listed = set()
    for line in run("dpkg-deb", "-c", args.deb).splitlines():
        path = line.split(None, 5)[5]
        if not path.endswith("/"):
            listed.add(path)
    expected = {"./usr/" + f for f in expected_files(args.app_id)} - {"./usr/share/man/man1/kelvane-bmi.1"}
    expected |= {"./usr/share/man/man1/kelvane-bmi.1.gz", "./usr/share/doc/kelvane-bmi/copyright",
                 "./usr/share/doc/kelvane-bmi/changelog.Debian.gz",
                 "./usr/share/lintian/overrides/kelvane-bmi"}
    check(listed == expected, f"files in the package: not expected {sorted(listed - expected)}, "
                              f"missing {sorted(expected - listed)}")
    check_file_modes(args.deb)

    unpacked = os.path.join(tmp, "unpacked")
    run("dpkg-deb", "-x", args.deb, unpacked)
    exe = os.path.join(unpacked, "usr/bin/kelvane-bmi")
    check_no_run_path(exe)
    check_hardening(exe)
    check_fortify(args.build_log)
    depends = dependency_names(field(args.deb, "Depends"))
    missing = packages_of_needed_libraries(exe) - depends
    check(not missing, f"the package does not depend on {sorted(missing)} (Depends: {depends})")

    # The debug symbols belong to this very program.
    equal(field(args.dbgsym, "Package"), "kelvane-bmi-dbgsym", "debug symbols package")
    equal(field(args.dbgsym, "Build-Ids"), build_id(exe), "build id of the debug symbols")
    symbols = os.path.join(tmp, "symbols")
    run("dpkg-deb", "-x", args.dbgsym, symbols)
    # No trace of where it was built, in the program or its debug information.
    folder = os.path.realpath(args.build_folder).encode()
    debug_files = [os.path.join(d, f) for d, _, fs in os.walk(symbols) for f in fs if f.endswith(".debug")]
    check(debug_files, "the debug symbols package holds no .debug file")
    for path in [exe] + debug_files:
        with open(path, "rb") as f:
            check(folder not in f.read(), f"{path} names the build folder {folder.decode()}")

    with open(os.path.join(unpacked, "usr/share/doc/kelvane-bmi/copyright"), encoding="utf-8") as f:
        copyright_text = f.read()
    metainfo = ET.parse(os.path.join(unpacked, "usr/share/metainfo",
                                     args.app_id + ".metainfo.xml")).getroot()
    check_licence(metainfo, copyright_text)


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
    parser.add_argument("part", choices=("contents", "start", "deb"))
    parser.add_argument("--build", help="the configured and built build folder")
    parser.add_argument("--app-id", default="example.kelvane.BmiCalculator")
    parser.add_argument("--version", required=True)
    parser.add_argument("--deb", help="deb: the package")
    parser.add_argument("--dbgsym", help="deb: its debug symbols package")
    parser.add_argument("--build-folder", help="deb: the folder it was built in")
    parser.add_argument("--build-log", help="deb: dpkg-buildpackage's output")
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="bmi-package-")
    try:
        {"contents": contents, "start": start, "deb": deb}[args.part](args, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"package {args.part}: passed")


if __name__ == "__main__":
    main()
