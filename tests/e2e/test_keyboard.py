"""Every button of every window reached and pressed with the keyboard alone:
Tab moves the focus, Enter presses the focused push button. The Enter that
opens a window must not also act in that window when it is released."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, descendants, equal, run, wait_for  # noqa: E402

AD_TITLE = "Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"
DESCRIBE_TITLE = "What is a BMI?"
# Long enough for the release of a key to have reached the program.
SETTLE_SECONDS = 0.5


def focus_on(s, acc, what):
    wait_for(lambda: s.is_focused(acc), f"the focus on {what}")


def about_open(s):
    """The About window has no title to search for; its CLOSE button tells it."""
    p = s.atspi()
    root = s.app_root()
    for i in range(root.childCount):
        top = root.getChildAtIndex(i)
        if (top is not None and top.name != MAIN_TITLE
                and top.getState().contains(p.STATE_SHOWING)
                and any(b.name == "CLOSE" for b in descendants(top))):
            return True
    return False


def scenario_every_button_is_pressed_with_enter(s):
    s.start_app()
    main = {name: s.find(name=name, role=role) for name, role in (
        ("Weight", "text"), ("Height", "text"), ("Age", "text"),
        ("Calculate BMI", "push button"), ("Calculate THR", "push button"),
        ("What is a BMI?", "push button"), ("About", "push button"),
        ("Exit", "push button"), ("Clear", "push button"))}
    bmi = s.find(description="BMI result")
    thr = s.find(description="THR result")
    focus_on(s, main["Weight"], "the weight box")

    # The BMI "Calculate" sits before the weight box in the chain.
    s.type("150")
    s.key("Tab")
    s.type("65")
    wait_for(lambda: s.is_enabled(main["Calculate BMI"]), "the BMI Calculate enabled")
    s.key("shift+Tab", "shift+Tab")
    focus_on(s, main["Calculate BMI"], "the BMI Calculate")
    s.key("Return")
    wait_for(lambda: bmi.name == "Your BMI: 25.0", "the BMI from Enter on its Calculate")

    s.key("Tab", "Tab", "Tab")
    focus_on(s, main["Age"], "the age box")
    s.type("30")
    wait_for(lambda: s.is_enabled(main["Calculate THR"]), "the THR Calculate enabled")
    s.key("Tab")
    focus_on(s, main["Calculate THR"], "the THR Calculate")
    s.key("Return")
    wait_for(lambda: thr.name == "Your THR: 142", "the THR from Enter on its Calculate")

    # Past the donation button to "What is a BMI?".
    s.key("Tab", "Tab")
    focus_on(s, main["What is a BMI?"], "What is a BMI?")
    s.key("Return")
    s.find_window(DESCRIBE_TITLE)
    time.sleep(SETTLE_SECONDS)
    check(s.window_visible(DESCRIBE_TITLE), "the release of Enter closed the description window")
    s.key("Return")
    wait_for(lambda: not s.window_visible(DESCRIBE_TITLE), "Enter on CLOSE to close it")

    focus_on(s, main["What is a BMI?"], "What is a BMI? again")
    s.key("Tab")
    focus_on(s, main["About"], "About")
    s.key("Return")
    wait_for(lambda: about_open(s), "the About window")
    time.sleep(SETTLE_SECONDS)
    check(about_open(s), "the release of Enter closed the About window")
    s.key("Return")
    wait_for(lambda: not about_open(s), "Enter on CLOSE to close the About window")

    focus_on(s, main["About"], "About again")
    s.key("Tab", "Tab")
    focus_on(s, main["Clear"], "Clear")
    s.key("Return")
    wait_for(lambda: s.text_of(main["Weight"]) == s.text_of(main["Height"]) == "",
             "Clear from Enter")
    equal(thr.name, "Your THR: 142", "the THR after Clear")

    s.key("shift+Tab")
    focus_on(s, main["Exit"], "Exit")
    s.key("Return")
    ad = s.find_window(AD_TITLE)
    time.sleep(SETTLE_SECONDS)
    check(s.window_visible(AD_TITLE), "the promotional window closed")
    equal(s.urls(), [], "pages opened by the Enter that pressed Exit")
    s.activate(ad)
    # From the upper "DOWNLOAD IT!" past the lower one to "CLOSE".
    close = s.find(name="CLOSE", role="push button")
    s.key("Tab", "Tab")
    focus_on(s, close, "CLOSE of the promotional window")
    s.key("Return")
    equal(s.wait_exit(), 0, "exit status")


if __name__ == "__main__":
    run([scenario_every_button_is_pressed_with_enter])
