#!/usr/bin/python3
"""What a person waits for, in wall-clock time, on a real X display.

Runs on its own X display (Xvfb with openbox: the end-to-end harness's
session, the screen-reader bridge not forced on) and measures

- start-up: from starting the process to its first picture reaching the X
  server, for the real program and for the empty window (bench_floor), each
  started RUNS times in turn after one unmeasured start; the medians and
  their ratio;
- Enter: from releasing Enter in the height box (the BMI is worked out on
  the release) to the result's first pixels reaching the X server, the
  median of RUNS presses, each with another height so the result changes.

The moment pixels reach the server is noted by bench/PaintProbe.cpp,
preloaded into the program; the key is sent with XTest, so no helper
program starts between the moment noted and the key.

    wall_times.py --exe PATH --floor PATH --probe PATH [--runs 10]

Prints "startup-program MS", "startup-floor MS" and "enter MS" lines.
"""

import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import ScenarioFailure, Session, check, wait_for  # noqa: E402

# Where the BMI result label lies in the main window's client area, in
# pixels: its place in twips within its frames, each rounded as the layout
# rounds (15 twips a pixel).
RESULT = (239, 101, 97, 17)
XK_RETURN = 0xFF0D


def paints(log):
    """The notes of the paint log: (ns, call, drawable, x, y, width, height)."""
    if not os.path.exists(log):
        return []
    with open(log) as f:
        rows = [line.split() for line in f]
    return [(int(r[0]), r[1], int(r[2]), *map(int, r[3:7])) for r in rows if len(r) == 7]


def first_paint_ms(session, argv, log, env):
    """Starts argv, waits for its first picture, stops it; milliseconds."""
    if os.path.exists(log):
        os.remove(log)
    started = time.monotonic_ns()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        first = wait_for(lambda: paints(log), "the first picture", timeout=60, interval=0.01)
    finally:
        if proc.poll() is None:
            proc.terminate()
        proc.wait()
    return (first[0][0] - started) / 1e6


class XTest:
    """Key presses sent straight to the X server."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        check(self.dpy, f"cannot open display {display}")

    def key(self, keysym, down):
        code = self.x11.XKeysymToKeycode(self.dpy, keysym)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def enter_ms(session, log, probe, runs):
    """Enter-to-result times over `runs` heights, in milliseconds."""
    if os.path.exists(log):
        os.remove(log)
    session.start_app({"LD_PRELOAD": probe, "BMI_PAINT_LOG": log})
    window = int(session.main_window)
    xtest = XTest(session.env["DISPLAY"])
    rx, ry, rw, rh = RESULT
    times = []
    try:
        session.type("150")
        session.key("Tab")
        for run in range(runs):
            session.key("BackSpace", "BackSpace")
            session.type(str(60 + run))
            time.sleep(0.3)  # the Calculate button follows the boxes within a tick
            xtest.key(XK_RETURN, True)
            time.sleep(0.05)
            released = time.monotonic_ns()
            xtest.key(XK_RETURN, False)

            def result_painted():
                return [p for p in paints(log) if p[0] > released and p[2] == window
                        and p[3] < rx + rw and rx < p[3] + p[5] and p[4] < ry + rh and ry < p[4] + p[6]]
            painted = wait_for(result_painted, "the result painted", timeout=10, interval=0.005)
            times.append((painted[0][0] - released) / 1e6)
    finally:
        xtest.close()
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()

    with Session(os.path.abspath(args.exe), tray=None) as session:
        # As a user runs it: no screen reader forcing the accessibility bridge on.
        for name in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"):
            session.env.pop(name, None)
        log = os.path.join(session.tmp, "paint.log")
        env = dict(session.env, LD_PRELOAD=os.path.abspath(args.probe), BMI_PAINT_LOG=log)
        program = [os.path.abspath(args.exe)]
        floor = [os.path.abspath(args.floor)]
        # One start each first: the saved setting is written and the font
        # cache read, as every start after the first finds them.
        first_paint_ms(session, program, log, env)
        first_paint_ms(session, floor, log, env)
        started = {"program": [], "floor": []}
        for _ in range(args.runs):
            started["program"].append(first_paint_ms(session, program, log, env))
            started["floor"].append(first_paint_ms(session, floor, log, env))
        enter = enter_ms(session, log, env["LD_PRELOAD"], args.runs)

    print(f"startup-program {statistics.median(started['program']):.1f}")
    print(f"startup-floor {statistics.median(started['floor']):.1f}")
    print(f"enter {statistics.median(enter):.1f}")


if __name__ == "__main__":
    try:
        main()
    except ScenarioFailure as failure:
        sys.exit(f"wall_times.py: {failure}")
