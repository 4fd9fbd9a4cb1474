"""Takes the README's screenshots of every window of the program.

Runs the program on its own X display with openbox (the end-to-end harness in
tests/e2e), uses it as a person would (AT-SPI finds the controls, xdotool
clicks and types) and captures each window with its frame through ImageMagick's
`import`. Run it through scripts/screenshots.sh.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Session, ScenarioFailure, check, wait_for  # noqa: E402

DESCRIBE_TITLE = "What is a BMI?"
# The 200 % picture needs a screen that holds the doubled main window.
SCREEN_200 = (1600, 1200)
AD_TITLE = "Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"


class Shooter:
    def __init__(self, session, out):
        self.s = session
        self.out = out

    def park_pointer(self):
        # In the screen's corner, where no window is, so nothing shows hover.
        width, height = (int(n) for n in self.s.screen.split("x")[:2])
        self.s.move_to(width - 1, height - 1)

    def grab(self, wid, path):
        # By window id, with openbox's frame. A crop of the root window at the
        # place xdotool's getwindowgeometry reports misses under openbox:
        # that position is off by the frame's extents (the client's offset
        # inside its frame is counted twice), so the crop loses the title bar
        # and shows a band of the empty, black root window at the bottom.
        subprocess.run(["import", "-silent", "-frame", "-window", wid, path],
                       env=self.s.env, check=True)

    def same(self, a, b):
        r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], env=self.s.env,
                           capture_output=True, text=True)
        return r.returncode == 0 and r.stderr.strip() == "0"

    def black_blocks(self, path):
        """How many 8 x 8 blocks of the picture are solid black. No window of
        the program has any; text and lines never fill a whole block."""
        r = subprocess.run(["convert", path, "-filter", "box", "-resize", "12.5%",
                            "-fx", "(r+g+b)<0.03?1:0", "-format", "%[fx:round(mean*w*h)]", "info:"],
                           env=self.s.env, capture_output=True, text=True, check=True)
        return int(r.stdout)

    def shoot(self, wid, name):
        """Captures wid once its picture has stopped changing and shows no
        black block: a window that was just mapped can still be painting, and
        a capture taken then shows parts of it black."""
        self.park_pointer()
        previous = os.path.join(self.s.tmp, "previous.png")
        current = os.path.join(self.s.tmp, "current.png")
        self.grab(wid, previous)
        for _ in range(40):
            time.sleep(0.25)
            self.grab(wid, current)
            if self.same(previous, current) and self.black_blocks(current):
                # Settled but not fully painted: moving the pointer across
                # the window makes it paint again.
                _, _, w, h = self.geometry(wid)
                self.s.xdotool("mousemove", "--window", wid, str(w // 2), str(h // 2))
                time.sleep(0.05)
                self.park_pointer()
            elif self.same(previous, current):
                target = os.path.join(self.out, name)
                # Strip time stamps so taking the pictures again changes a file
                # only when the window looks different.
                subprocess.run(["convert", current, "-strip", "PNG24:" + target],
                               env=self.s.env, check=True)
                print(f"{target}")
                return
            shutil.copyfile(current, previous)
        raise ScenarioFailure(f"no settled, fully painted picture of window {wid} for {name}")

    def geometry(self, wid):
        # Sizes only: the position is off under openbox (see grab).
        g = dict(line.split("=") for line in self.s.xdotool("getwindowgeometry", "--shell", wid).split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def visible_windows(self):
        return set(self.s.xdotool("search", "--onlyvisible", "--class", "^kelvane-bmi$",
                                  check_rc=False).split())


def fill_in(s):
    """Works out both results from the keyboard alone: weight, height, Enter;
    Tab to the age, Enter."""
    s.find(name="Weight", role="text")
    s.type("150")
    s.key("Tab")
    s.type("65")
    calc = s.find(name="Calculate BMI", role="push button")
    wait_for(lambda: s.is_enabled(calc), "BMI Calculate enabled")
    s.key("Return")
    wait_for(lambda: s.find(description="BMI result").name == "Your BMI: 25.0", "the BMI")
    s.key("Tab")
    s.type("30")
    thr = s.find(name="Calculate THR", role="push button")
    wait_for(lambda: s.is_enabled(thr), "THR Calculate enabled")
    s.key("Return")
    wait_for(lambda: s.find(description="THR result").name == "Your THR: 142", "the THR")


def take(s, out):
    shot = Shooter(s, out)
    s.start_app()

    # The main window with both results.
    fill_in(s)
    shot.shoot(s.main_window, "main-window.png")

    # About has no title bar: it is the window that appears with it.
    before = shot.visible_windows()
    s.click(s.find(name="About", role="push button"))
    about = wait_for(lambda: shot.visible_windows() - before, "the About window")
    check(len(about) == 1, f"more than one new window with About: {about}")
    shot.shoot(about.pop(), "about.png")
    s.click(s.find(name="CLOSE", role="push button"))
    wait_for(lambda: shot.visible_windows() == before, "the About window to close")

    s.click(s.find(name="What is a BMI?", role="push button"))
    describe = s.find_window(DESCRIBE_TITLE)
    shot.shoot(describe, "what-is-a-bmi.png")
    s.close_window(describe)
    wait_for(lambda: not s.window_visible(DESCRIBE_TITLE), "the description window to close")

    # Closing the main window brings up the promotional window.
    s.click(s.find(name="Exit", role="push button"))
    shot.shoot(s.find_window(AD_TITLE), "promotional-window.png")
    s.click(s.find(name="CLOSE", role="push button"))
    s.wait_exit()


def take_200(s, out):
    """The main window on a screen of twice the density (QT_SCALE_FACTOR=2):
    text and pictures drawn at twice the size, none of them pixel-doubled."""
    shot = Shooter(s, out)
    s.start_app({"QT_SCALE_FACTOR": "2"})
    fill_in(s)
    shot.shoot(s.main_window, "main-window-200.png")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True)
    # One scale per process: the accessibility bindings stay tied to the first
    # session's bus.
    parser.add_argument("--scale", type=int, choices=(1, 2), default=1,
                        help="1: every window; 2: the main window at 200 %%")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.scale == 1:
        with Session(os.path.abspath(args.exe), tray=None) as s:
            take(s, os.path.abspath(args.out))
    else:
        with Session(os.path.abspath(args.exe), tray=None, screen="%dx%dx24" % SCREEN_200) as s:
            take_200(s, os.path.abspath(args.out))


if __name__ == "__main__":
    main()
