"""Other programs can take the pointer while it rests on the custom controls.

A pointer grab held by the program while no button is down would take every
click meant for another program: a browser window opened over the calculator
would send its clicks to the calculator. Here a second X client asks for the
pointer (XGrabPointer) while the pointer rests on the donation button and on
each link, first hovering and then just after a click, and must get it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ScenarioFailure, run, wait_for  # noqa: E402

GRAB_STATUS = {0: "GrabSuccess", 1: "AlreadyGrabbed", 2: "GrabInvalidTime",
               3: "GrabNotViewable", 4: "GrabFrozen"}


def pixels(s, acc):
    """The control's pixels on the screen, as a list of (r, g, b)."""
    from Xlib import X, display
    pyatspi = s.atspi()
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    d = display.Display(s.env["DISPLAY"])
    try:
        raw = d.screen().root.get_image(e.x, e.y, e.width, e.height, X.ZPixmap,
                                        0xFFFFFFFF).data
    finally:
        d.close()
    # 32 bits a pixel on a 24-bit screen: blue, green, red, unused.
    return [(raw[i + 2], raw[i + 1], raw[i]) for i in range(0, len(raw), 4)]


def grab_pointer(s):
    """Another program's XGrabPointer; its status, the grab let go at once."""
    from Xlib import X, display
    d = display.Display(s.env["DISPLAY"])
    try:
        status = d.screen().root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync,
                                              X.GrabModeAsync, X.NONE, X.NONE, X.CurrentTime)
        if status == X.GrabSuccess:
            d.ungrab_pointer(X.CurrentTime)
        d.sync()
        return GRAB_STATUS.get(status, str(status))
    finally:
        d.close()


def rest_on(s, acc, hovered):
    """Brings the pointer from outside the window onto the control and waits
    for its hover look, so the program has seen the pointer arrive."""
    x, y = s.center(acc)
    s.xdotool("mousemove", "--sync", "2", "2")
    s.xdotool("mousemove", "--sync", str(x), str(y))
    s.xdotool("mousemove", "--sync", str(x + 1), str(y))
    wait_for(lambda: hovered(acc), "the hover look")


def scenario_other_programs_can_grab_the_pointer_over_each_custom_control(s):
    s.start_app()
    donate = s.find(name="Donate", role="push button")
    normal_corner = pixels(s, donate)[0]
    # The link's hover colour is blue, its normal colour navy.
    controls = [
        ("the donation button", donate, lambda acc: pixels(s, acc)[0] != normal_corner),
        ("the e-mail link", s.find(name="Email Kelvane Inc.", role="link"),
         lambda acc: (0, 0, 255) in pixels(s, acc)),
        ("the web link", s.find(name="www.kelvane.example", role="link"),
         lambda acc: (0, 0, 255) in pixels(s, acc)),
    ]
    failures = []
    for name, acc, hovered in controls:
        rest_on(s, acc, hovered)
        status = grab_pointer(s)
        if status != "GrabSuccess":
            failures.append(f"{name}, hovered: {status}")
        opened = len(s.urls())
        s.xdotool("click", "1")
        wait_for(lambda: len(s.urls()) == opened + 1, f"the URL of {name}")
        # The pointer stays where the click left it, and moves a little.
        x, y = s.center(acc)
        s.xdotool("mousemove", "--sync", str(x), str(y))
        wait_for(lambda: hovered(acc), "the hover look after the click")
        status = grab_pointer(s)
        if status != "GrabSuccess":
            failures.append(f"{name}, after a click: {status}")
    if failures:
        raise ScenarioFailure("another program could not take the pointer over "
                              + "; ".join(failures))


if __name__ == "__main__":
    run([scenario_other_programs_can_grab_the_pointer_over_each_custom_control])
