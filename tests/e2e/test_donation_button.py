"""The donation button used as a person would: its looks under the pointer and its clicks."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, equal, run, wait_for  # noqa: E402

DONATION_URL = ("https://www.payments.example/xclick/business=sales%40kelvane.example"
                "&item_name=Donation+to+Kelvane+Inc.&amount=10.00&page_style=Kelvane"
                "&no_shipping=0&return=http%3A//www.kelvane.example/index.php%3Fname%3DThanks"
                "%26op%3Ddonation&no_note=1&tax=0&currency_code=USD")


def donate_button(s):
    return s.find(name="Donate", role="push button")


def corner_colour(s, acc):
    """The colour of the button's top-left pixel on the screen, as (r, g, b)."""
    pyatspi = s.atspi()
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    png = os.path.join(s.tmp, "screen.png")
    subprocess.run(["import", "-window", "root", png], env=s.env, check=True)
    out = subprocess.run(["convert", png, "-crop", f"1x1+{e.x}+{e.y}", "-depth", "8",
                          "-format", "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]",
                          "info:"], env=s.env, capture_output=True, text=True,
                         check=True).stdout
    return tuple(int(v) for v in out.split())


def scenario_click_opens_the_donation_page_once(s):
    s.start_app()
    donate = donate_button(s)
    s.click(donate)
    wait_for(lambda: s.urls(), "a URL handed to the desktop")
    time.sleep(0.5)
    equal(s.urls(), [DONATION_URL], "the URLs handed to the desktop")
    check(s.window_visible(MAIN_TITLE), "the main window stays")


def scenario_double_click_opens_it_twice(s):
    s.start_app()
    s.click(donate_button(s), repeat=2)
    wait_for(lambda: len(s.urls()) == 2, "two URLs for a double click")


def scenario_border_follows_the_pointer_and_the_press(s):
    s.start_app()
    donate = donate_button(s)
    x, y = s.center(donate)
    normal = corner_colour(s, donate)
    s.xdotool("mousemove", "--sync", str(x), str(y))
    s.xdotool("mousemove", "--sync", str(x + 1), str(y))
    wait_for(lambda: corner_colour(s, donate) != normal, "the hover edge")
    hover = corner_colour(s, donate)
    s.xdotool("mousedown", "1")
    wait_for(lambda: corner_colour(s, donate) not in (normal, hover), "the pressed edge")
    pressed = corner_colour(s, donate)
    check(sum(pressed) < sum(hover), f"pressed edge {pressed} not darker than hover {hover}")
    # Dragging off drops the pressed look; releasing there opens nothing.
    s.xdotool("mousemove", "--sync", str(x), str(y + 80))
    wait_for(lambda: corner_colour(s, donate) == normal, "the normal edge after leaving")
    s.xdotool("mouseup", "1")
    time.sleep(0.5)
    equal(s.urls(), [], "URLs after a release off the button")


if __name__ == "__main__":
    run([scenario_click_opens_the_donation_page_once, scenario_double_click_opens_it_twice,
         scenario_border_follows_the_pointer_and_the_press])
