"""The Windows installer and the portable zip under Wine, used as Windows users
and their package managers use them:

- installed through its pages for the current user, with the program started
  from the finish page, and uninstalled through the entry's UninstallString;
  neither asks for administrator rights or writes under HKEY_LOCAL_MACHINE;
- installed silently for all users and uninstalled with the entry's
  QuietUninstallString, run as written;
- with the program running: the uninstaller and the installer, silent, end
  non-zero and change nothing;
- an update over an earlier version that had one file and one plug-in more:
  they are gone, a person's own file stays;
- a folder named with /D= (with spaces, inside a folder of the person's own)
  in either mode and through the elevated copy, and uninstalled by the
  registered command or by starting the uninstaller from the folder;
- a plain /S updates the person's own installation, and the one for all users
  only where they have none;
- an installation for all users replaces the same person's own;
- administrator rights refused: silently exit code 5 and nothing changed,
  through the pages back to the page that asks for whom;
- the zip unpacked and started where nothing else provides a DLL.

Every installation is followed by a start of the installed program and a unit
choice, or a look at what it put in place, and every uninstall must leave
nothing of the program behind but that choice (and a person's own files): no
file anywhere on drive C:, the temporary folders included, and no registry
entry.

Under Wine every process has administrator rights, so a standard user's way
through the installer is taken by builds made here with
-DTEST_STANDARD_USER (installer.nsi's header): the copy a person starts takes
itself for a standard user's, and Wine starts the elevated copy ("granted")
or the request is refused ("declined"). What stays untested: Windows' own
answer to the request (its prompt, the refusal's error code, an elevated copy
that runs under another account, whose HKEY_CURRENT_USER is not the
person's), and how a real standard user's token is read. The script takes
any refusal for one, marks the elevated copy so that it never asks again,
and removes the person's own installation in the copy that runs as them.

    /usr/bin/python3 tests/windows/test_installer.py --exe SETUP.exe --zip PORTABLE.zip [-k NAME]

--exe names the installer: each scenario's session runs it. The earlier
version of the update and the standard user's builds are made from the zip's
folder with makensis, as the build makes the installer.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine import WINE, WineSession, wait_for  # noqa: E402
from harness import AD_TITLE, MAIN_TITLE, check, equal, run  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PRODUCT = "Kelvane Inc. BMI/THR Calculator"
SHORTCUT = "Kelvane Inc. BMI & THR Calculator.lnk"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\KelvaneBmiCalculator"
UNITS_KEY = r"Software\Kelvane\BMI"
SETUP_TITLE = f"{PRODUCT} Setup"
UNINSTALL_TITLE = f"{PRODUCT} Uninstall"
# The installer's and uninstaller's exit codes: a copy of the program runs;
# an installed file could not be removed; administrator rights not given.
EXIT_RUNNING = 3
EXIT_FILES_LEFT = 4
EXIT_NO_RIGHTS = 5
EARLIER_VERSION = "1.0.16"
# Wine's display driver and network card records, which Wine writes afresh
# whenever it starts (the network cards as the host's come and go).
WINE_CHURN = re.compile(r"^\[(System\\\\CurrentControlSet\\\\Control\\\\Class\\\\|"
                        r"Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards)")
# The program's own key, with the unit choice, in the registry's 32-bit view.
UNITS_KEYS = re.compile(r"^\[Software\\\\Wow6432Node\\\\Kelvane(\\\\BMI)?\]")

# The installer and the zip, from the command line.
SETUP = None
ZIP = None


def windows(fn):
    fn.session = WineSession
    fn.tray = None
    return fn


def drive_c(s, *parts):
    return os.path.join(s.prefix, "drive_c", *parts)


def user_programs(s):
    users = drive_c(s, "users")
    user = next(u for u in os.listdir(users) if u.lower() != "public")
    return os.path.join(users, user, "AppData", "Local", "Programs")


def per_user_folder(s):
    return os.path.join(user_programs(s), "Kelvane", "BMI Calculator")


def all_users_folder(s):
    return drive_c(s, "Program Files", "Kelvane", "BMI Calculator")


def files_of(s, with_contents=False):
    """Every file and folder of drive C:, the person's temporary folders
    included, but Windows' own folder, which Wine changes whatever a program
    does, and the batch files run_command_line writes; with their sizes and
    times if asked."""
    root = drive_c(s)
    ignored = re.compile(r"^(windows|command\d+\.bat)(/|$)", re.IGNORECASE)
    found = set()
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel != "." and ignored.match(rel):
            dirs[:] = []
            continue
        for name in dirs + names:
            path = os.path.normpath(os.path.join(rel, name))
            if ignored.match(path):
                continue
            if with_contents and name in names:
                st = os.stat(os.path.join(root, path))
                found.add((path, st.st_size, st.st_mtime_ns))
            else:
                found.add(path)
    return found


def registry_lines_naming_the_program(s):
    """The values of the prefix's registry that name the maker or the
    program, with their keys."""
    return sorted(f"{hive} {key} {value}" for hive in ("system.reg", "user.reg")
                  for key, value in s.registry_values(hive)
                  if re.search(r"kelvane", key + value, re.IGNORECASE))


def machine_writes(before, after):
    """What changed under HKEY_LOCAL_MACHINE between two readings of
    system.reg, but Wine's own records and the program's unit choice."""
    return sorted(f"{'+' if entry in after else '-'} {entry[0]} {entry[1]}"
                  for entry in before ^ after
                  if not WINE_CHURN.match(entry[0]) and not UNITS_KEYS.match(entry[0]))


def entry(s, root, value):
    return s.reg_query(rf"{root}\{UNINSTALL_KEY}", value, view=64)


def start_and_choose_metric(s, exe=None):
    """Starts the program (or, without `exe`, waits for the one started
    otherwise), chooses Metrics, and closes it through its closing window."""
    if exe:
        s.exe = exe
        s.start_app()
    option = wait_for(lambda: s.word_at(s.main_window, "Metrics"), "the option Metrics")
    s.click_at(*option)
    s.wait_text(s.main_window, "CM:", "the metric labels")
    s.close_window(s.main_window)
    ad = s.find_window(AD_TITLE, timeout=60)
    s.activate(ad)
    s.key("Tab", "Tab", "Return")
    if exe:
        equal(s.wait_exit(timeout=60), 0, "the program's exit status")
    s.wait_wineserver()


def check_installed(s, folder, root, before, what=""):
    exe = os.path.join(folder, "kelvane-bmi.exe")
    check(os.path.isfile(exe), f"the program is not installed in {folder} {what}".rstrip())
    shortcuts = [p for p in files_of(s) - before if p.endswith(SHORTCUT)]
    equal(len(shortcuts), 1, f"Start-menu entries ({sorted(files_of(s) - before)})")
    equal(entry(s, root, "DisplayName"), PRODUCT, "the name among the installed programs")
    return exe


def check_uninstalled(s, folder, root, before, units="Metric"):
    """Nothing of the installation in `folder`, registered under `root`, is
    left: no file or folder that was not there `before` (the uninstaller's
    own file and the folders that hold it go a moment after it ends), no
    entry, nothing in the registry that names the program but the unit
    choice, which stays (`units`: None where the program never ran)."""
    s.wait_wineserver()
    wait_for(lambda: not os.path.exists(folder), f"the uninstaller to remove {folder}", timeout=60)
    # Windows' own folder for programs installed per user may be made for
    # the first of them; it is shared, and stays.
    left = sorted(p for p in files_of(s) - before
                  if not re.fullmatch(r"users/[^/]+/AppData/Local/Programs", p))
    equal(left, [], "files left after uninstalling")
    check(entry(s, root, "DisplayName") is None, "the uninstaller's entry is left")
    # What the person chose stays; nothing else of the program does.
    equal(s.reg_query(rf"HKLM\{UNITS_KEY}", "Units", view=32), units, "the unit choice")
    others = [line for line in registry_lines_naming_the_program(s)
              if not re.search(r"\[Software\\\\(Wow6432Node\\\\)?Kelvane(\\\\BMI)?\]", line)]
    equal(others, [], "registry entries left after uninstalling")


def on_drive_c(s, path):
    """A path C:\\... of Wine's programs as a path of the Linux side."""
    check(path and path.upper().startswith("C:\\"), f"{path!r} is not on drive C:")
    return drive_c(s, *path.split("\\")[1:])


def staged_files():
    """The files the installer puts in place, as the zip holds them: paths
    relative to the program's folder."""
    with zipfile.ZipFile(ZIP) as z:
        return [name.split("/", 1)[1].replace("/", os.sep) for name in z.namelist()
                if not name.endswith("/") and "/" in name]


def windows_path(path):
    """A path of the Linux side as Wine's programs see it (drive Z:)."""
    return "Z:" + path.replace("/", "\\")


def run_setup(s, setup, switches):
    """Runs an installer through cmd, as a package manager does (a /D= folder
    with spaces arrives as written); returns its exit status."""
    return s.run_command_line(f'"{windows_path(setup)}" {switches}')


def uninstall_quietly(s, root):
    command = entry(s, root, "QuietUninstallString")
    equal(s.run_command_line(command), 0, f"the exit status of {command}")


def this_version():
    """The version of the installer under test, as the zip's name carries it."""
    return re.search(r"kelvane-bmi-(\d+\.\d+\.\d+)-", os.path.basename(ZIP)).group(1)


def make_installer(s, name, version=None, defines=(), dropped_files=False):
    """An installer made from the zip's folder as the build makes the
    installer (UninstallList.cmake, makensis on installer.nsi), but with
    zlib: quicker to make than the release's compression, and the same to
    the script. Of `version` (this one by default), with makensis's
    `defines`; with `dropped_files`, its folder holds a DLL and a plug-in (in
    a folder of its own) that this version no longer has. Returns its path."""
    version = version or this_version()
    stage_root = os.path.join(s.tmp, name)
    with zipfile.ZipFile(ZIP) as z:
        z.extractall(stage_root)
    (top,) = os.listdir(stage_root)
    stage = os.path.join(stage_root, top)
    if dropped_files:
        with open(os.path.join(stage, "Qt6Dropped.dll"), "wb") as f:
            f.write(b"MZ an earlier version's library")
        os.makedirs(os.path.join(stage, "iconengines"))
        with open(os.path.join(stage, "iconengines", "qdroppedicon.dll"), "wb") as f:
            f.write(b"MZ an earlier version's plug-in")
    packaging = os.path.join(ROOT, "packaging", "windows")
    subprocess.run(["cmake", f"-DSTAGE={stage}", f"-DOUT={stage}.files.nsh", "-P",
                    os.path.join(packaging, "UninstallList.cmake")], check=True)
    setup = os.path.join(s.tmp, f"{name}-setup.exe")
    major, minor, patch = (int(n) for n in version.split("."))
    subprocess.run(["makensis", "-V2", "-NOCD", "-XSetCompressor /FINAL zlib", f"-DSTAGE={stage}",
                    f"-DVERSION={version}", f"-DFILE_VERSION={major}.{minor:02d}.{patch:04d}",
                    f"-DOUTFILE={setup}",
                    f"-DICON={os.path.join(ROOT, 'resources', 'icons', 'bmi.ico')}",
                    *(f"-D{d}" for d in defines), os.path.join(packaging, "installer.nsi")],
                   check=True, capture_output=True)
    return setup


def standard_users_installer(s, answer="granted"):
    """The installer as a standard user meets it, whom Windows gives
    administrator rights for all users ("granted") or not ("declined")."""
    return make_installer(s, f"standard-user-{answer}", defines=[f"TEST_STANDARD_USER={answer}"])


def shortcut_of(s, root):
    """The Start-menu entry of an installation for the current user (HKCU)
    or for all users (HKLM)."""
    if root == "HKLM":
        return drive_c(s, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", SHORTCUT)
    return os.path.join(os.path.dirname(os.path.dirname(user_programs(s))), "Roaming",
                        "Microsoft", "Windows", "Start Menu", "Programs", SHORTCUT)


def find_wizard(s, title):
    """The installer's or uninstaller's window, whose title some pages end
    with a space and a page caption."""
    pattern = "^" + title.replace(".", "\\.") + "( .*)?$"
    return wait_for(lambda: s.xdotool("search", "--onlyvisible", "--name", pattern,
                                      check_rc=False).split(), f"window {title!r}", timeout=90)[0]


def wait_for_page(s, window, text, what):
    s.activate(window)
    s.wait_text(window, text, what, timeout=60)


def install_through_the_pages(s, setup, window):
    """Takes the installer's pages from the one that asks for whom (with its
    choice made) to the end, and waits for the program that the finish page
    starts."""
    for text, what in (("yourself", "the page that asks for whom"),
                       ("License", "the licence page"),
                       ("Location", "the folder page"),
                       ("Finish", "the finish page")):
        wait_for_page(s, window, text, what)
        # Each page's default button: Next, I Agree, Install, Finish (with
        # Run checked).
        s.key("Return")
    equal(setup.wait(timeout=120), 0, "the installer's exit status")
    s.main_window = s.find_window(MAIN_TITLE, timeout=90)
    s.activate(s.main_window)


@windows
def scenario_current_user_through_the_pages(s):
    """The way a person installs: through the pages, for the current user,
    with the program started from the finish page; then uninstalled through
    the entry's UninstallString. No administrator rights are asked for, and
    nothing is written under HKEY_LOCAL_MACHINE but the unit choice."""
    with open(SETUP, "rb") as f:
        check(b'requestedExecutionLevel level="asInvoker"' in f.read(),
              "the installer asks Windows for administrator rights at its start")
    before = files_of(s)
    machine = s.registry_values("system.reg")
    setup = s._spawn([WINE, SETUP])
    window = find_wizard(s, SETUP_TITLE)
    install_through_the_pages(s, setup, window)
    check_installed(s, per_user_folder(s), "HKCU", before)
    start_and_choose_metric(s)
    equal(s.reg_query(rf"HKLM\{UNITS_KEY}", "Units", view=32), "Metric", "the unit choice")
    equal(machine_writes(machine, s.registry_values("system.reg")), [],
          "what the installation wrote under HKEY_LOCAL_MACHINE")

    machine = s.registry_values("system.reg")
    command = entry(s, "HKCU", "UninstallString")
    uninstaller = s.run_command_line(command, wait=False)
    window = find_wizard(s, UNINSTALL_TITLE)
    wait_for_page(s, window, "Uninstall", "the uninstaller's first page")
    s.key("Return")
    wait_for_page(s, window, "Completed", "the uninstaller's end")
    s.key("Return")
    equal(uninstaller.wait(timeout=60), 0, f"the exit status of {command}")
    check_uninstalled(s, per_user_folder(s), "HKCU", before)
    equal(machine_writes(machine, s.registry_values("system.reg")), [],
          "what the uninstaller wrote under HKEY_LOCAL_MACHINE")


@windows
def scenario_all_users_silently_as_a_package_manager(s):
    """Installed with /S /AllUsers, uninstalled with the entry's
    QuietUninstallString run as written, whose exit status is the
    uninstall's."""
    before = files_of(s)
    s.wine(SETUP, "/S", "/AllUsers", timeout=300)  # fails on a non-zero exit status
    s.wait_wineserver()
    start_and_choose_metric(s, check_installed(s, all_users_folder(s), "HKLM", before))
    command = entry(s, "HKLM", "QuietUninstallString")
    check(command and re.search(r"/AllUsers\b.*/S\b", command),
          f"the quiet uninstall is not silent for all users: {command!r}")
    equal(s.run_command_line(command), 0, f"the exit status of {command}")
    check_uninstalled(s, all_users_folder(s), "HKLM", before)


@windows
def scenario_a_running_copy_stops_uninstaller_and_installer(s):
    """With the installed program running, the quiet uninstall and silent
    installations for either mode end with exit code 3 and change nothing.
    Once it is closed, a file that cannot be removed keeps the entry; then
    the uninstall goes through."""
    before = files_of(s)
    s.wine(SETUP, "/S", "/CurrentUser", timeout=300)
    s.wait_wineserver()
    s.exe = check_installed(s, per_user_folder(s), "HKCU", before)
    command = entry(s, "HKCU", "QuietUninstallString")
    standard = standard_users_installer(s)
    s.start_app()
    installed = files_of(s, with_contents=True)
    registered = {value: entry(s, "HKCU", value) for value in
                  ("DisplayName", "DisplayVersion", "InstallLocation", "UninstallString")}
    # The all-users installation looks for copies in every session, the
    # per-user one in the person's own; a standard user's before it asks
    # for the rights.
    for what, run_it in (
            (command, lambda: s.run_command_line(command)),
            ("setup /S /CurrentUser", lambda: s.wine(SETUP, "/S", "/CurrentUser", check=False,
                                                      timeout=300).returncode),
            ("setup /S /AllUsers", lambda: s.wine(SETUP, "/S", "/AllUsers", check=False,
                                                   timeout=300).returncode),
            ("a standard user's setup /S /AllUsers",
             lambda: run_setup(s, standard, "/S /AllUsers"))):
        equal(run_it(), EXIT_RUNNING, f"the exit status of {what} while the program runs")
        equal(sorted(files_of(s, with_contents=True) ^ installed), [],
              f"files changed by {what} while the program runs")
        equal({value: entry(s, "HKCU", value) for value in registered}, registered,
              f"the entry after {what}")
        check(entry(s, "HKLM", "DisplayName") is None, f"{what} registered all users")
    start_and_choose_metric(s, None)
    equal(s.wait_exit(timeout=60), 0, "the program's exit status")

    # An installed file that cannot be removed (here a folder has taken its
    # name): the uninstall ends with exit code 4, and the entry and the
    # uninstaller stay for another try.
    blocked = os.path.join(per_user_folder(s), "LICENSE.txt")
    os.rename(blocked, blocked + ".moved")
    os.makedirs(os.path.join(blocked, "in the way"))
    equal(s.run_command_line(command), EXIT_FILES_LEFT, f"the exit status of {command}")
    s.wait_wineserver()
    check(os.path.isfile(os.path.join(per_user_folder(s), "Uninstall.exe")),
          "the uninstaller removed itself although a file was left")
    equal(entry(s, "HKCU", "QuietUninstallString"), command, "the entry with a file left")
    shutil.rmtree(blocked)
    os.rename(blocked + ".moved", blocked)

    equal(s.run_command_line(command), 0, f"the exit status of {command} once it is closed")
    check_uninstalled(s, per_user_folder(s), "HKCU", before)


@windows
def scenario_an_update_removes_what_the_new_version_dropped(s):
    """An earlier version installed for the current user, a person's own file
    put in its folder, then this version installed over it silently, without
    naming the mode: the earlier version's extra files are gone, the
    person's file is not, and the uninstaller removes all but that file."""
    before = files_of(s)
    earlier = make_installer(s, "earlier", EARLIER_VERSION, dropped_files=True)
    s.wine(earlier, "/S", "/CurrentUser", timeout=300)
    s.wait_wineserver()
    folder = per_user_folder(s)
    dropped = [os.path.join(folder, "Qt6Dropped.dll"),
               os.path.join(folder, "iconengines", "qdroppedicon.dll")]
    check(all(os.path.isfile(p) for p in dropped), "the earlier version is not installed")
    equal(entry(s, "HKCU", "DisplayVersion"), EARLIER_VERSION, "the earlier version's entry")
    own = os.path.join(folder, "my notes.txt")
    with open(own, "w") as f:
        f.write("mine\n")

    equal(s.wine(SETUP, "/S", timeout=300).returncode, 0, "the update's exit status")
    s.wait_wineserver()
    left = [p for p in dropped + [os.path.dirname(dropped[1])] if os.path.exists(p)]
    equal(left, [], "the earlier version's files the update left")
    check(os.path.isfile(own), "the update removed the person's own file")
    check(entry(s, "HKCU", "DisplayVersion") != EARLIER_VERSION,
          "the entry is still the earlier one's")
    check(entry(s, "HKLM", "DisplayName") is None, "the update went to all users")
    start_and_choose_metric(s, check_installed(s, folder, "HKCU", before))

    equal(s.run_command_line(entry(s, "HKCU", "QuietUninstallString")), 0,
          "the uninstaller's exit status")
    s.wait_wineserver()
    wait_for(lambda: not os.path.exists(os.path.join(folder, "Uninstall.exe")),
             "the uninstaller to remove itself", timeout=60)
    equal(sorted(os.listdir(folder)), ["my notes.txt"], "what the uninstaller left in the folder")
    os.remove(own)
    os.rmdir(folder)
    os.rmdir(os.path.dirname(folder))
    check_uninstalled(s, folder, "HKCU", before)

# A folder named with /D=, with spaces, inside a folder of the person's own
# that holds nothing else: (what, installer, switches before /D=, whose entry,
# how it is uninstalled). "by hand": Uninstall.exe /S started from the folder
# (not in place, so NSIS runs a copy of it in the temporary folder).
NAMED_FOLDER_CASES = [
    ("for the current user", "setup", "/S /CurrentUser", "HKCU", "registered"),
    ("for all users", "setup", "/S /AllUsers", "HKLM", "by hand"),
    ("for all users by a standard user, through the elevated copy", "standard user",
     "/S /AllUsers", "HKLM", "registered"),
    ("without a mode, over the person's own installation in the default folder", "setup",
     "/S", "HKCU", "by hand"),
]


@windows
def scenario_the_folder_named_on_the_command_line(s):
    """Each case of NAMED_FOLDER_CASES: the program goes to the folder named
    with /D= and nowhere else, the entry's InstallLocation is that folder,
    and the uninstall leaves nothing behind, the temporary folder included,
    while the person's own folder above it stays."""
    installers = {"setup": SETUP, "standard user": standard_users_installer(s)}
    own = drive_c(s, "My Apps")
    os.makedirs(own)
    folder = os.path.join(own, "BMI Calculator")
    named = r"C:\My Apps\BMI Calculator"
    before = files_of(s)
    for what, installer, switches, root, uninstalled in NAMED_FOLDER_CASES:
        if switches == "/S":
            equal(run_setup(s, SETUP, "/S /CurrentUser"), 0, f"the earlier installation ({what})")
        equal(run_setup(s, installers[installer], f"{switches} /D={named}"), 0,
              f"the installer's exit status {what}")
        s.wait_wineserver()
        check_installed(s, folder, root, before, what)
        equal(entry(s, root, "InstallLocation"), named, f"InstallLocation {what}")
        elsewhere = [f for f in (per_user_folder(s), all_users_folder(s)) if os.path.exists(f)]
        equal(elsewhere, [], f"program folders besides the named one {what}")
        if uninstalled == "registered":
            uninstall_quietly(s, root)
        else:
            equal(s.run_command_line(rf'"{named}\Uninstall.exe" /S'), 0,
                  f"the exit status of the uninstaller started by hand ({what})")
        check_uninstalled(s, folder, root, before, units=None)
        check(os.path.isdir(own), f"the uninstaller removed the person's own folder above ({what})")


@windows
def scenario_a_plain_silent_run_updates_the_persons_own_installation(s):
    """An earlier version installed for all users and for the current user: a
    plain /S, by an administrator or by a standard user, updates the person's
    own installation and leaves the one for all users alone. Without an
    installation of their own, a standard user's plain /S updates the one
    for all users, through the elevated copy."""
    earlier = make_installer(s, "earlier", EARLIER_VERSION)
    standard = standard_users_installer(s)
    before = files_of(s)
    equal(run_setup(s, earlier, "/S /AllUsers"), 0, "the earlier version for all users")
    for who, setup in (("an administrator", SETUP), ("a standard user", standard)):
        equal(run_setup(s, earlier, "/S /CurrentUser"), 0, "the earlier version for the user")
        equal(run_setup(s, setup, "/S"), 0, f"the exit status of {who}'s setup /S")
        s.wait_wineserver()
        equal(entry(s, "HKCU", "DisplayVersion"), this_version(),
              f"the person's own installation after {who}'s setup /S")
        equal(entry(s, "HKLM", "DisplayVersion"), EARLIER_VERSION,
              f"the installation for all users after {who}'s setup /S")
    uninstall_quietly(s, "HKCU")
    equal(run_setup(s, standard, "/S"), 0, "the exit status of a standard user's setup /S")
    s.wait_wineserver()
    equal(entry(s, "HKLM", "DisplayVersion"), this_version(),
          "the installation for all users after a standard user's setup /S")
    check(entry(s, "HKCU", "DisplayName") is None, "setup /S installed for the current user")
    uninstall_quietly(s, "HKLM")
    check_uninstalled(s, all_users_folder(s), "HKLM", before, units=None)


# (who, installer, the person's own installation's switches, then for all
# users)
REPLACED_CASES = [
    ("an administrator", "setup", "/S /CurrentUser", "/S /AllUsers"),
    ("a standard user, through the elevated copy", "standard user", "/S /CurrentUser",
     "/S /AllUsers"),
    ("an administrator, into the same folder", "setup", r"/S /CurrentUser /D=C:\Apps\BMI",
     r"/S /AllUsers /D=C:\Apps\BMI"),
]


@windows
def scenario_all_users_replaces_the_persons_own_installation(s):
    """Each case of REPLACED_CASES: a person's own installation, with a file
    of theirs in its folder, then an installation for all users: the
    person's installation is gone (the files it put in place, its
    uninstaller, its entry and its Start-menu entry) but for their file; an
    installation for all users into the very same folder keeps its files."""
    installers = {"setup": SETUP, "standard user": standard_users_installer(s)}
    before = files_of(s)
    for who, installer, own_switches, switches in REPLACED_CASES:
        equal(run_setup(s, SETUP, own_switches), 0, f"the person's own installation ({who})")
        s.wait_wineserver()
        own_folder = on_drive_c(s, entry(s, "HKCU", "InstallLocation"))
        own_file = os.path.join(own_folder, "my notes.txt")
        with open(own_file, "w") as f:
            f.write("mine\n")
        check(os.path.isfile(shortcut_of(s, "HKCU")), "the person's own Start-menu entry")

        equal(run_setup(s, installers[installer], switches), 0,
              f"the exit status of {who}'s setup {switches}")
        s.wait_wineserver()
        equal(entry(s, "HKLM", "DisplayName"), PRODUCT, f"the entry for all users ({who})")
        folder = on_drive_c(s, entry(s, "HKLM", "InstallLocation"))
        check(os.path.isfile(os.path.join(folder, "kelvane-bmi.exe")),
              f"the program for all users ({who})")
        check(os.path.isfile(shortcut_of(s, "HKLM")), f"the Start-menu entry for all users ({who})")
        check(entry(s, "HKCU", "DisplayName") is None, f"the person's own entry is left ({who})")
        check(not os.path.exists(shortcut_of(s, "HKCU")),
              f"the person's own Start-menu entry is left ({who})")
        if own_folder == folder:
            missing = [f for f in staged_files() + ["Uninstall.exe"]
                       if not os.path.isfile(os.path.join(folder, f))]
            equal(missing, [], f"the installation for all users in the same folder ({who})")
        else:
            equal(sorted(os.listdir(own_folder)), ["my notes.txt"],
                  f"what is left of the person's own installation ({who})")
        os.remove(own_file)
        uninstall_quietly(s, "HKLM")
        s.wait_wineserver()
        for gone in (own_folder, os.path.dirname(own_folder)):
            if os.path.isdir(gone) and not os.listdir(gone):
                os.rmdir(gone)
        check_uninstalled(s, folder, "HKLM", before, units=None)


@windows
def scenario_administrator_rights_refused(s):
    """A standard user whom Windows refuses administrator rights: the silent
    installer for all users and the quiet uninstall of an installation for
    all users end with exit code 5 and change nothing; through the pages
    the installer says so and goes back to the page that asks for whom,
    where "just for me" installs for the current user."""
    declined = standard_users_installer(s, "declined")
    before = files_of(s)
    equal(run_setup(s, declined, "/S /AllUsers"), EXIT_NO_RIGHTS,
          "the exit status of setup /S /AllUsers without the rights")
    s.wait_wineserver()
    equal(sorted(files_of(s) ^ before), [], "files changed without the rights")
    check(entry(s, "HKLM", "DisplayName") is None and entry(s, "HKCU", "DisplayName") is None,
          "an entry made without the rights")

    # An installation for all users, made as the elevated copy makes it.
    equal(run_setup(s, declined, "/S /AllUsers /Elevated"), 0, "the elevated copy's exit status")
    s.wait_wineserver()
    installed = files_of(s, with_contents=True)
    command = entry(s, "HKLM", "QuietUninstallString")
    equal(s.run_command_line(command), EXIT_NO_RIGHTS, f"the exit status of {command}")
    s.wait_wineserver()
    equal(sorted(files_of(s, with_contents=True) ^ installed), [],
          f"files changed by {command} without the rights")
    equal(entry(s, "HKLM", "QuietUninstallString"), command, "the entry after the refusal")
    elevated = command.replace(" _?=", " /Elevated _?=")
    equal(s.run_command_line(elevated), 0, f"the exit status of {elevated}")
    check_uninstalled(s, all_users_folder(s), "HKLM", before, units=None)

    setup = s._spawn([WINE, declined])
    window = find_wizard(s, SETUP_TITLE)
    wait_for_page(s, window, "yourself", "the page that asks for whom")
    s.click_at(*wait_for(lambda: s.word_at(window, "anyone"), "the option for all users"))
    s.key("Return")
    # A message box with the installer's title, beside its window.
    pattern = "^" + SETUP_TITLE.replace(".", "\\.") + "( .*)?$"
    box = wait_for(lambda: [w for w in s.xdotool("search", "--onlyvisible", "--name", pattern,
                                                 check_rc=False).split() if w != window],
                   "the message that the rights were refused")[0]
    s.activate(box)
    s.wait_text(box, "rights", "the message that the rights were refused")
    s.key("Return")
    wait_for_page(s, window, "yourself", "the page that asks for whom, again")
    s.click_at(*wait_for(lambda: s.word_at(window, "just"), "the option just for me"))
    install_through_the_pages(s, setup, window)
    check_installed(s, per_user_folder(s), "HKCU", before)
    check(entry(s, "HKLM", "DisplayName") is None, "installed for all users without the rights")
    start_and_choose_metric(s)
    uninstall_quietly(s, "HKCU")
    check_uninstalled(s, per_user_folder(s), "HKCU", before)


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
    check(shutil.which("makensis") and shutil.which("cmake"), "makensis and cmake are needed")
    # The harness starts each scenario in a process of its own; the zip goes
    # with it.
    run([scenario_current_user_through_the_pages, scenario_all_users_silently_as_a_package_manager,
         scenario_a_running_copy_stops_uninstaller_and_installer,
         scenario_an_update_removes_what_the_new_version_dropped,
         scenario_the_folder_named_on_the_command_line,
         scenario_a_plain_silent_run_updates_the_persons_own_installation,
         scenario_all_users_replaces_the_persons_own_installation,
         scenario_administrator_rights_refused,
         scenario_portable_zip_runs_where_it_is_unpacked], extra_args=["--zip", ZIP])
