"""Every window opens centred on the screen's work area, frame and title bar
included, as the window manager (openbox) draws them; one too tall for the
screen keeps its title bar on it."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, run, wait_for  # noqa: E402

AD_TITLE = "Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"
DESCRIBE_TITLE = "What is a BMI?"


def numbers(text):
    return [int(n) for n in re.findall(r"-?\d+", text)]


def xprop(s, *args):
    return subprocess.run(["xprop", *args], env=s.env, capture_output=True, text=True,
                          check=True).stdout


def frame_of(s, wid):
    """The window's frame on the root window: the client's absolute place
    widened by the frame extents the window manager publishes."""
    info = subprocess.run(["xwininfo", "-id", wid], env=s.env, capture_output=True, text=True,
                          check=True).stdout
    field = {k: int(v) for k, v in re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):"
                                              r"\s*(-?\d+)", info, re.M)}
    extents = numbers(xprop(s, "-id", wid, "_NET_FRAME_EXTENTS").partition("=")[2])
    check(len(extents) == 4, f"no frame extents on {wid}")
    left, right, top, bottom = extents
    return (field["Absolute upper-left X"] - left, field["Absolute upper-left Y"] - top,
            field["Width"] + left + right, field["Height"] + top + bottom)


def work_area(s):
    return tuple(numbers(xprop(s, "-root", "_NET_WORKAREA").partition("=")[2])[:4])


def off_centre(s, wid):
    x, y, w, h = frame_of(s, wid)
    ax, ay, aw, ah = work_area(s)
    return (2 * x + w) - (2 * ax + aw), (2 * y + h) - (2 * ay + ah)


def check_centred(s, wid, what):
    # Twice the offset, so an odd size may leave half a pixel either way.
    last = []

    def centred():
        last[:] = off_centre(s, wid)
        return all(abs(d) <= 1 for d in last)
    try:
        wait_for(centred, f"{what} centred", timeout=10)
    except AssertionError:
        raise AssertionError(f"{what}: frame centre off the work area's centre by "
                             f"({last[0] / 2}, {last[1] / 2}) pixels, frame {frame_of(s, wid)}, "
                             f"work area {work_area(s)}") from None


def visible_windows(s):
    return set(s.xdotool("search", "--onlyvisible", "--pid", str(s.app.pid),
                         check_rc=False).split())


def scenario_every_window_opens_centred(s):
    s.start_app()
    check_centred(s, s.main_window, "the main window")

    before = visible_windows(s)
    s.click(s.find(name="About", role="push button"))
    about = wait_for(lambda: visible_windows(s) - before, "the About window")
    about = about.pop()
    check_centred(s, about, "the About window")
    s.click(s.find(name="CLOSE", role="push button"))
    wait_for(lambda: about not in visible_windows(s), "the About window to close")

    s.click(s.find(name="What is a BMI?", role="push button"))
    describe = s.find_window(DESCRIBE_TITLE)
    check_centred(s, describe, "the description window")
    s.close_window(describe)
    wait_for(lambda: not s.window_visible(DESCRIBE_TITLE), "the description window to close")

    s.close_window(s.main_window)
    check_centred(s, s.find_window(AD_TITLE), "the promotional window")
    check(s.window_visible(MAIN_TITLE) is False, "the main window stayed on screen")


def scenario_a_window_taller_than_the_screen_keeps_its_title_bar_on_it(s):
    # At 200 % the main window is taller than the 768 pixels of the screen.
    s.start_app(extra_env={"QT_SCALE_FACTOR": "2"})
    ax, ay, aw, ah = work_area(s)
    last = []

    def placed():
        last[:] = frame_of(s, s.main_window)
        x, y, w, h = last
        # Frame extents in device pixels meet a layout in logical ones: a
        # pixel either way.
        return h > ah and y == ay and abs((2 * x + w) - (2 * ax + aw)) <= 2
    try:
        wait_for(placed, "the main window at the top, centred across", timeout=10)
    except AssertionError:
        raise AssertionError(f"frame {tuple(last)} in the work area {(ax, ay, aw, ah)}") from None


if __name__ == "__main__":
    run([scenario_every_window_opens_centred,
         scenario_a_window_taller_than_the_screen_keeps_its_title_bar_on_it])
