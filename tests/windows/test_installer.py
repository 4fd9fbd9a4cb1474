"""The Windows installer and the portable zip under Wine: a silent install for
the current user and one for all users, each followed by a start of the
installed program, a unit choice, and a silent uninstall that must leave
nothing of the program behind but that choice; and the zip unpacked and
started where nothing else provides a DLL.

    /usr/bin/python3 tests/windows/test_installer.py --exe SETUP.exe --zip PORTABLE.zip [-k NAME]

--exe names the installer: each scenario's session runs it.
"""

import argparse
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine import WineSession, wait_for  # noqa: E402
from harness import AD_TITLE, check, equal, run  # noqa: E402

PRODUCT = "Kelvane Inc. BMI/THR Calculator"
SHORTCUT = "Kelvane Inc. BMI & THR Calculator.lnk"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\KelvaneBmiCalculator"
UNITS_KEY = r"Software\Kelvane\BMI"

# The installer and the zip, from the command line.
SETUP = None
ZIP = None


def windows(fn):
    fn.session = WineSession
    fn.tray = None
    return fn


def drive_c(s, *parts):
    return os.path.join(s.prefix, "drive_c", *parts)


def files_of(s):
    """Every file and folder of drive C: but Windows' and Wine's own temporary
    and log folders, which change whatever a program does."""
    root = drive_c(s)
    ignored = re.compile(r"^(windows|users/[^/]+/(AppData/Local/)?Temp|users/[^/]+/Temp)(/|$)",
                         re.IGNORECASE)
    found = set()
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel != "." and ignored.match(rel):
            dirs[:] = []
            continue
        for name in dirs + names:
            path = os.path.normpath(os.path.join(rel, name))
            if not ignored.match(path):
                found.add(path)
    return found


def registry_lines_naming_the_program(s):
    """The lines of the prefix's registry files that name the maker or the
    program: key headers and values."""
    s.wait_wineserver()  # the server writes the registry out when it ends
    lines = []
    for hive in ("system.reg", "user.reg"):
        with open(os.path.join(s.prefix, hive), encoding="utf-8", errors="replace") as f:
            key = None
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("["):
                    key = line.split("]")[0] + "]"
                if re.search(r"kelvane|kelvane-bmi", line, re.IGNORECASE):
                    lines.append(f"{hive} {key} {line}")
    return lines


def start_and_choose_metric(s, exe):
    s.exe = exe
    s.start_app()
    option = wait_for(lambda: s.word_at(s.main_window, "Metrics"), "the option Metrics")
    s.click_at(*option)
    s.wait_text(s.main_window, "CM:", "the metric labels")
    s.close_window(s.main_window)
    ad = s.find_window(AD_TITLE, timeout=60)
    s.activate(ad)
    s.key("Tab", "Tab", "Return")
    equal(s.wait_exit(timeout=60), 0, "the program's exit status")
    s.wait_wineserver()


def install_use_and_uninstall(s, mode, folder, root):
    before = files_of(s)
    s.wine(SETUP, "/S", f"/{mode}", timeout=300)
    s.wait_wineserver()
    exe = os.path.join(folder, "kelvane-bmi.exe")
    check(os.path.isfile(exe), f"the program is not installed in {folder}")
    shortcuts = [p for p in files_of(s) - before if p.endswith(SHORTCUT)]
    equal(len(shortcuts), 1, f"Start-menu entries ({sorted(files_of(s) - before)})")
    equal(s.reg_query(rf"{root}\{UNINSTALL_KEY}", "DisplayName", view=64), PRODUCT,
          "the name among the installed programs")
    uninstaller = s.reg_query(rf"{root}\{UNINSTALL_KEY}", "QuietUninstallString", view=64)
    check(uninstaller and "Uninstall.exe" in uninstaller, f"no quiet uninstaller ({uninstaller!r})")

    start_and_choose_metric(s, exe)

    # The uninstaller copies itself to the temporary folder and starts the
    # copy, so the first process ends before the work is done.
    s.wine(os.path.join(folder, "Uninstall.exe"), "/S", timeout=300)
    s.wait_wineserver()
    wait_for(lambda: not os.path.exists(folder), f"the uninstaller to remove {folder}", timeout=60)
    # Windows' own folder for programs installed per user may be made for
    # the first of them; it is shared, and stays.
    left = sorted(p for p in files_of(s) - before
                  if not re.fullmatch(r"users/[^/]+/AppData/Local/Programs", p))
    equal(left, [], "files left after uninstalling")
    check(s.reg_query(rf"{root}\{UNINSTALL_KEY}", "DisplayName", view=64) is None,
          "the uninstaller's entry is left")
    # What the person chose stays; nothing else of the program does.
    equal(s.reg_query(rf"HKLM\{UNITS_KEY}", "Units", view=32), "Metric", "the unit choice")
    others = [line for line in registry_lines_naming_the_program(s)
              if not re.search(r"\[Software\\\\(Wow6432Node\\\\)?Kelvane(\\\\BMI)?\]", line)]
    equal(others, [], "registry entries left after uninstalling")


@windows
def scenario_install_for_the_current_user(s):
    users = drive_c(s, "users")
    user = next(u for u in os.listdir(users) if u.lower() != "public")
    folder = os.path.join(users, user, "AppData", "Local", "Programs", "Kelvane", "BMI Calculator")
    install_use_and_uninstall(s, "CurrentUser", folder, "HKCU")


@windows
def scenario_install_for_all_users(s):
    folder = drive_c(s, "Program Files", "Kelvane", "BMI Calculator")
    install_use_and_uninstall(s, "AllUsers", folder, "HKLM")


@windows
def scenario_portable_zip_runs_where_it_is_unpacked(s):
    unpacked = drive_c(s, "portable")
    with zipfile.ZipFile(ZIP) as z:
        z.extractall(unpacked)
    (top,) = os.listdir(unpacked)
    start_and_choose_metric(s, os.path.join(unpacked, top, "kelvane-bmi.exe"))
    equal(s.reg_query(rf"HKLM\{UNITS_KEY}", "Units", view=32), "Metric", "the unit choice")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--zip", required=True)
    known, _ = parser.parse_known_args()
    SETUP, ZIP = os.path.abspath(known.exe), os.path.abspath(known.zip)
    # The harness starts each scenario in a process of its own; the zip goes
    # with it.
    run([scenario_install_for_the_current_user, scenario_install_for_all_users,
         scenario_portable_zip_runs_where_it_is_unpacked], extra_args=["--zip", ZIP])
