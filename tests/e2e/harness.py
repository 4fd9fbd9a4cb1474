"""End-to-end harness: runs the real program on its own X display.

Each scenario gets a fresh session: Xvfb on the first free display, a private
D-Bus session bus with the accessibility bus, openbox, optionally a tray host,
its own XDG_CONFIG_HOME and XDG_RUNTIME_DIR, and a stand-in xdg-open first on
PATH that records URLs instead of opening them. Every process the session
starts is stopped by its id when the scenario ends, whether it passed or not.

Controls are found through AT-SPI (Debian's /usr/bin/python3 with pyatspi) and
driven with real input from xdotool.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 30.0
MAIN_TITLE = "Kelvane Inc. BMI/THR Calculator v1.0.17"
AD_TITLE = "Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"


class ScenarioFailure(AssertionError):
    pass


def wait_for(predicate, what, timeout=POLL_SECONDS, interval=0.1):
    """Polls until predicate() is truthy; returns its value or fails."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception as exc:  # AT-SPI objects can vanish between calls
            last_error = exc
        time.sleep(interval)
    raise ScenarioFailure(f"timed out waiting for {what}" + (f" ({last_error})" if last_error else ""))


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


def equal(actual, expected, what):
    if actual != expected:
        raise ScenarioFailure(f"{what}: expected {expected!r}, got {actual!r}")


def descendants(root):
    """root and every accessible below it. A child that vanishes while it is
    being read (AT-SPI objects can) is passed over with what is below it."""
    stack = [root]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        yield acc
        try:
            stack.extend(acc.getChildAtIndex(i) for i in range(acc.childCount))
        except Exception:
            pass


def first_free_display(start=90):
    n = start
    while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return n


class Session:
    def __init__(self, exe, tray="xembed", screen="1024x768x24"):
        self.exe = exe
        self.tray = tray  # "xembed", "sni" or None
        self.screen = screen  # Xvfb's WIDTHxHEIGHTxDEPTH
        self.procs = []
        self.app = None
        self.tmp = tempfile.mkdtemp(prefix="bmi-e2e-")
        self.url_log = os.path.join(self.tmp, "urls.log")
        self.env = {}

    # -- set-up -------------------------------------------------------------
    def _spawn(self, argv, env=None, **kw):
        p = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                             stdout=kw.pop("stdout", subprocess.DEVNULL),
                             stderr=kw.pop("stderr", subprocess.DEVNULL),
                             start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def _prepare(self):
        """Folders of the session's own (settings, runtime, and a bin folder
        whose stand-in xdg-open comes first on PATH) and its environment:
        the caller's, without any desktop session's variables, plus the
        session's own. Returns the caller's cleaned environment, for the
        servers, and the session's, for the program."""
        config = os.path.join(self.tmp, "config")
        runtime = os.path.join(self.tmp, "runtime")
        bindir = os.path.join(self.tmp, "bin")
        for d in (config, runtime, bindir):
            os.makedirs(d, mode=0o700)
        opener = os.path.join(bindir, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "$BMI_E2E_URL_LOG"\n')
        os.chmod(opener, 0o755)

        base = {k: v for k, v in os.environ.items()
                if not k.startswith(("DBUS_", "XDG_", "QT_", "DISPLAY", "WAYLAND", "AT_SPI"))}
        env = dict(base)
        env.update({
            "XDG_CONFIG_HOME": config,
            "XDG_RUNTIME_DIR": runtime,
            "PATH": bindir + os.pathsep + base.get("PATH", "/usr/bin:/bin"),
            "BMI_E2E_URL_LOG": self.url_log,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
            "LC_ALL": "C.UTF-8",
        })
        return base, env

    def _start_xvfb(self, env, screen):
        """Xvfb on the first free display; returns the display's number."""
        for _ in range(5):
            n = first_free_display()
            xvfb = self._spawn(["Xvfb", f":{n}", "-screen", "0", screen, "-noreset",
                                "-nolisten", "tcp"], env=env)
            try:
                wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}") or xvfb.poll() is not None,
                         "Xvfb", timeout=10)
            except ScenarioFailure:
                pass
            if xvfb.poll() is None:
                return n
        raise ScenarioFailure("no X display could be started")

    def _start_buses(self, exported=()):
        """A private session bus and the accessibility bus. The bus, the
        runtime folder and the `exported` variables of the session's
        environment are also set in this process's, for pyatspi."""
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        check(address, "no D-Bus session address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update({k: self.env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                                     *exported)})
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

    def _start_sni_watcher(self):
        """A StatusNotifierWatcher (sni_watcher.py) on the session bus, which
        logs what registers with it and whom it told about its host; its
        process is `sni_watcher`."""
        self.sni_log = os.path.join(self.tmp, "sni.log")
        self.sni_questions = os.path.join(self.tmp, "sni-questions.log")
        self.env["BMI_E2E_SNI_LOG"] = self.sni_log
        self.env["BMI_E2E_SNI_QUESTIONS"] = self.sni_questions
        watcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
        self.sni_watcher = self._spawn(["/usr/bin/python3", watcher])
        wait_for(lambda: "true" in subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.kde.StatusNotifierWatcher"],
            env=self.env, capture_output=True, text=True).stdout, "the StatusNotifierWatcher")

    def _start(self):
        base, self.env = self._prepare()
        display = self._start_xvfb(base, self.screen)
        self.env.update({"DISPLAY": f":{display}", "QT_QPA_PLATFORM": "xcb"})
        self._start_buses(exported=("DISPLAY",))
        self._spawn(["openbox", "--sm-disable"])
        wait_for(lambda: subprocess.run(["xdotool", "search", "--class", "openbox"],
                                        env=self.env, capture_output=True).returncode in (0, 1),
                 "openbox")
        time.sleep(0.3)
        if self.tray == "xembed":
            self._spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                         "--height", "32", "--SetDockType", "true", "--transparent", "false"])
            wait_for(lambda: self.xdotool("search", "--class", "trayer", check_rc=False).strip(),
                     "trayer window")
        elif self.tray == "sni":
            self._start_sni_watcher()

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except (ProcessLookupError, PermissionError):
                    pass
        deadline = time.monotonic() + 5
        for p in self.procs:
            try:
                p.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
                p.wait()
        report = self._sanitizer_report()
        shutil.rmtree(self.tmp, ignore_errors=True)
        if report:
            raise ScenarioFailure("the program's sanitizers reported:\n" + report)

    def _sanitizer_report(self):
        """What a sanitized build of the program reported on its error
        output, from the first report on; empty when it reported nothing."""
        try:
            with open(os.path.join(self.tmp, "app.err"), errors="replace") as f:
                text = f.read()
        except OSError:
            return ""
        starts = [i for i in (text.find("==ERROR: "), text.find("runtime error: "),
                              text.find("==WARNING: ")) if i >= 0]
        if not starts:
            return ""
        start = text.rfind("\n", 0, min(starts)) + 1
        return text[start:start + 8000]

    def __exit__(self, *exc):
        self.close()
        return False

    # -- the program --------------------------------------------------------
    def start_app(self, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        # Appended to: a report of an earlier start in the session stays.
        err = open(os.path.join(self.tmp, "app.err"), "a")
        self.app = self._spawn([self.exe], env=env, stderr=err)
        self.main_window = self.find_window(MAIN_TITLE)
        self.activate(self.main_window)
        return self.app

    def wait_exit(self, timeout=POLL_SECONDS):
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure("the program did not end")

    def stop_app(self):
        """Ends the running copy by its id and waits until it has left the
        accessibility bus, so nothing found later belongs to it."""
        self.app.terminate()
        self.app.wait(timeout=15)
        desktop = self.atspi().Registry.getDesktop(0)

        def gone():
            return all(desktop.getChildAtIndex(i) is None or
                       desktop.getChildAtIndex(i).name != "kelvane-bmi"
                       for i in range(desktop.childCount))
        wait_for(gone, "the program to leave the accessibility bus")

    # -- X helpers ------------------------------------------------------------
    def xdotool(self, *args, check_rc=True):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check_rc and r.returncode != 0:
            raise ScenarioFailure(f"xdotool {' '.join(args)} failed: {r.stderr.strip()}")
        return r.stdout

    def find_window(self, title, timeout=POLL_SECONDS):
        pattern = "^" + title.replace(".", "\\.").replace("?", "\\?") + "$"
        out = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", pattern,
                                            check_rc=False).split(),
                       f"window {title!r}", timeout=timeout)
        return out[0]

    def close_window(self, wid):
        """Asks the window manager to close the window, as its close box does."""
        r = subprocess.run(["wmctrl", "-i", "-c", wid], env=self.env, capture_output=True, text=True)
        check(r.returncode == 0, f"wmctrl could not close {wid}: {r.stderr.strip()}")

    def window_visible(self, title):
        pattern = "^" + title.replace(".", "\\.").replace("?", "\\?") + "$"
        return bool(self.xdotool("search", "--onlyvisible", "--name", pattern, check_rc=False).split())

    def activate(self, wid):
        self.xdotool("windowactivate", "--sync", wid, check_rc=False)
        wait_for(lambda: self.xdotool("getactivewindow", check_rc=False).strip() == wid,
                 f"window {wid} active")

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def move_to(self, x, y):
        # Not --sync: it waits for a motion that never comes when the pointer
        # is already there.
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.05)

    def click_at(self, x, y, button=1, repeat=1):
        self.move_to(x, y)
        self.xdotool("click", "--repeat", str(repeat), "--delay", "80", str(button))

    def urls(self):
        if not os.path.exists(self.url_log):
            return []
        with open(self.url_log) as f:
            return [line.rstrip("\n") for line in f]

    def settings_dir(self):
        return self.env["XDG_CONFIG_HOME"]

    def hive_text(self):
        """The settings file as the program left it; empty while there is none."""
        path = os.path.join(self.settings_dir(), "kelvane-bmi", "HKEY_LOCAL_MACHINE.reg")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8") as f:
            return f.read()

    # -- accessibility ---------------------------------------------------------
    def atspi(self):
        import pyatspi  # imported late: it binds to the session bus set up above
        return pyatspi

    def app_root(self):
        pyatspi = self.atspi()

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name == "kelvane-bmi":
                    return a
            return None
        return wait_for(find, "the program on the accessibility bus")

    def find(self, name=None, role=None, description=None, root=None, timeout=POLL_SECONDS):
        """The first accessible below root with the given name, role name and description."""
        def match(acc):
            try:
                return ((name is None or acc.name == name) and
                        (role is None or acc.getRoleName() == role) and
                        (description is None or acc.description == description))
            except Exception:
                return False

        def search():
            return next((acc for acc in descendants(root or self.app_root()) if match(acc)), None)
        return wait_for(search, f"control name={name!r} role={role!r} description={description!r}",
                        timeout=timeout)

    def text_of(self, acc):
        try:
            t = acc.queryText()
            return t.getText(0, t.characterCount)
        except Exception:
            return acc.name

    def center(self, acc):
        pyatspi = self.atspi()
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x + e.width // 2, e.y + e.height // 2

    def click(self, acc, button=1, repeat=1):
        x, y = self.center(acc)
        self.click_at(x, y, button, repeat)

    def is_enabled(self, acc):
        pyatspi = self.atspi()
        return acc.getState().contains(pyatspi.STATE_ENABLED)

    def is_focused(self, acc):
        pyatspi = self.atspi()
        return acc.getState().contains(pyatspi.STATE_FOCUSED)

    def is_checked(self, acc):
        return acc.getState().contains(self.atspi().STATE_CHECKED)


def run(scenarios, argv=None, extra_args=()):
    """Runs each scenario in a process and session of its own (the accessibility
    library binds to one bus per process); prints one line per scenario and
    the closing tally. Exits non-zero when any failed. `extra_args` go on the
    command line of each scenario's process, for options of the script's own
    (which this parser passes over)."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("-k", default="", help="run only scenarios whose name contains this")
    parser.add_argument("--one", default="", help=argparse.SUPPRESS)
    args, _ = parser.parse_known_args(argv)
    exe = os.path.abspath(args.exe)
    by_name = {fn.__name__: fn for fn in scenarios}

    if args.one:
        fn = by_name[args.one]
        # A scenario may name a session of another kind (e.g. a Wayland one).
        with getattr(fn, "session", Session)(exe, tray=getattr(fn, "tray", "xembed")) as s:
            fn(s)
        return

    passed = failed = 0
    script = os.path.abspath(sys.modules["__main__"].__file__)
    for name in by_name:
        if args.k and args.k not in name:
            continue
        started = time.monotonic()
        r = subprocess.run([sys.executable, script, "--exe", exe, "--one", name, *extra_args],
                           capture_output=True, text=True, timeout=600)
        took = time.monotonic() - started
        if r.returncode == 0:
            passed += 1
            print(f"PASS {name} ({took:.1f} s)", flush=True)
        else:
            failed += 1
            print(f"FAIL {name} ({took:.1f} s)\n{r.stdout}{r.stderr}", flush=True)
    print(f"e2e: {passed} passed, {failed} failed", flush=True)
    sys.exit(1 if failed or not passed else 0)


def with_tray(kind):
    def mark(fn):
        fn.tray = kind
        return fn
    return mark


def session_main(argv):
    """harness.py session [--tray xembed|sni|none] [--screen WxHxD] -- COMMAND...

    Runs COMMAND in a session of its own (Xvfb, openbox, the tray host asked
    for, private buses) with the session's environment, and exits with its
    status: for test programs that need a display but drive themselves, as
    the Windows build's tests under Wine do."""
    import argparse
    parser = argparse.ArgumentParser(prog="harness.py session")
    parser.add_argument("--tray", default="none", choices=("xembed", "sni", "none"))
    parser.add_argument("--screen", default="1024x768x24")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    tray = None if args.tray == "none" else args.tray
    # Stopped from outside (a time limit), the session still stops its servers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    with Session(exe=None, tray=tray, screen=args.screen) as s:
        sys.exit(subprocess.run(command, env=s.env).returncode)


if __name__ == "__main__" and sys.argv[1:2] == ["session"]:
    session_main(sys.argv[2:])
