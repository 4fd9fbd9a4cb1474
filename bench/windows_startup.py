#!/usr/bin/python3
"""The Windows program's start-up under Wine, against a hello-world window.

Runs on its own X display (Xvfb with openbox, the end-to-end harness's
session) in a Wine prefix of its own, and times, from starting the process,

- "shown": its window mapped on the X display;
- "painted": the window showing what it shows once settled, row for row
  (at least 90 % of its rows: the caret may blink in the rest),

for the program and for the reference, the hello-world window
(bench/HelloWindow.cpp) staged and started the same way, each started RUNS
times in turn after one unmeasured start (which writes the program's unit
setting and gives the settled picture to compare with). A Windows process of
the prefix stays running throughout, so that each start finds Wine's own
services up, as a program started on Windows finds the system's. The window
is read straight from the X server (python3-xlib), every few milliseconds;
no helper program runs while a start is timed.

    windows_startup.py [--program EXE] [--reference EXE] [--runs 7]

The defaults are the staged programs bench/windows_size.sh leaves in
build/windows-x64. Prints one line per measure: the medians, in
milliseconds, and their ratio.
"""

import argparse
import glob
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "windows"))
from wine import WINE, WineSession  # noqa: E402
from harness import MAIN_TITLE, ScenarioFailure, check  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HELLO_TITLE = "Hello"
# Rows of the window that may differ from the settled picture and still count
# as painted: the program's text caret blinks in the weight box.
SETTLED_ROWS = 0.9
TIMEOUT = 60.0


class Screen:
    """The session's X display, read directly."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.client_list = self.d.intern_atom("_NET_CLIENT_LIST")
        self.wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.names = {}

    def window(self, title):
        """The managed, mapped top-level window of that title, or None."""
        prop = self.root.get_full_property(self.client_list, X.AnyPropertyType)
        for wid in (prop.value if prop else []):
            if wid not in self.names:
                w = self.d.create_resource_object("window", wid)
                try:
                    name = w.get_full_property(self.wm_name, self.utf8)
                except Exception:  # gone between the list and the question
                    continue
                self.names[wid] = name.value.decode("utf-8", "replace") if name else ""
            if self.names[wid] == title:
                w = self.d.create_resource_object("window", wid)
                try:
                    if w.get_attributes().map_state == X.IsViewable:
                        return w
                except Exception:
                    continue
        return None

    def rows(self, w):
        """The window's picture as a list of rows of bytes, or None."""
        try:
            g = w.get_geometry()
            image = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        except Exception:
            return None
        stride = len(image.data) // g.height
        return [image.data[i * stride:(i + 1) * stride] for i in range(g.height)]

    def close(self):
        self.d.close()


def settled_like(rows, settled):
    if rows is None or len(rows) != len(settled):
        return False
    same = sum(1 for a, b in zip(rows, settled) if a == b)
    return same >= SETTLED_ROWS * len(settled)


def start(session, screen, exe, title, settled=None):
    """Starts exe under Wine and times its window: (shown ms, painted ms,
    the picture it settled on). Without a settled picture to compare with,
    waits 3 s after the window is shown and takes the picture then."""
    # The X server hands an ended program's window ids out again.
    screen.names.clear()
    env = dict(session.env)
    started = time.monotonic()
    proc = subprocess.Popen([WINE, exe], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        shown = painted = None
        window = None
        while time.monotonic() - started < TIMEOUT:
            if window is None:
                window = screen.window(title)
                if window is not None:
                    shown = time.monotonic()
            if window is not None:
                if settled is None:
                    time.sleep(3)
                    settled = screen.rows(window)
                    painted = shown
                    break
                if settled_like(screen.rows(window), settled):
                    painted = time.monotonic()
                    break
            time.sleep(0.002)
        check(painted is not None, f"{exe} showed no settled window in {TIMEOUT:.0f} s")
        return (shown - started) * 1000, (painted - started) * 1000, settled
    finally:
        proc.terminate()
        proc.wait()
        deadline = time.monotonic() + 30
        while screen.window(title) is not None and time.monotonic() < deadline:
            time.sleep(0.05)


def staged(name):
    found = sorted(glob.glob(os.path.join(ROOT, "build", "windows-x64", "**", "stage", "*",
                                          name), recursive=True))
    return found[0] if found else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=staged("kelvane-bmi.exe"))
    parser.add_argument("--reference", default=staged("bench_hello.exe"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    check(args.program and args.reference,
          "no staged programs: run bench/windows_size.sh first, or name them")
    check(args.runs >= 5, "at least 5 runs each")

    with WineSession(os.path.abspath(args.program), tray=None) as session:
        # Wine's services stay up while a process of the prefix runs.
        keeper = subprocess.Popen([WINE, "cmd"], env=session.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        session.procs.append(keeper)
        screen = Screen(session.env["DISPLAY"])
        try:
            programs = {"program": (os.path.abspath(args.program), MAIN_TITLE),
                        "reference": (os.path.abspath(args.reference), HELLO_TITLE)}
            settled = {}
            for which, (exe, title) in programs.items():
                settled[which] = start(session, screen, exe, title)[2]
            times = {which: {"shown": [], "painted": []} for which in programs}
            for _ in range(args.runs):
                for which, (exe, title) in programs.items():
                    shown, painted, _ = start(session, screen, exe, title, settled[which])
                    times[which]["shown"].append(shown)
                    times[which]["painted"].append(painted)
        finally:
            screen.close()
            keeper.stdin.close()

    for measure in ("shown", "painted"):
        program = statistics.median(times["program"][measure])
        reference = statistics.median(times["reference"][measure])
        print(f"{measure}: program {program:.0f} ms, hello world {reference:.0f} ms, "
              f"ratio {program / reference:.2f} x (median of {args.runs}; program "
              f"{min(times['program'][measure]):.0f}-{max(times['program'][measure]):.0f}, "
              f"hello world {min(times['reference'][measure]):.0f}-"
              f"{max(times['reference'][measure]):.0f})")


if __name__ == "__main__":
    try:
        main()
    except ScenarioFailure as failure:
        sys.exit(f"windows_startup.py: {failure}")
