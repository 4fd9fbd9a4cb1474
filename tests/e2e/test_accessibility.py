"""Every window as a screen reader sees it: each control that takes the focus
has a name to speak, and each window has a caption."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, run, wait_for  # noqa: E402

AD_TITLE = "Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"


def showing_top_levels(s):
    p = s.atspi()
    root = s.app_root()
    tops = (root.getChildAtIndex(i) for i in range(root.childCount))
    return [t for t in tops if t is not None and t.getState().contains(p.STATE_SHOWING)
]


def unnamed_focusable(s, top):
    """Paths of focusable controls below `top` without a name."""
    p = s.atspi()
    missing = []
    stack = [(top, top.getRoleName())]
    while stack:
        acc, path = stack.pop()
        state = acc.getState()
        if state.contains(p.STATE_FOCUSABLE) and not (acc.name or "").strip():
            missing.append(path)
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                stack.append((child, f"{path}/{child.getRoleName()}[{i}]"))
    return missing


def check_window(s, title):
    top = wait_for(lambda: [t for t in showing_top_levels(s) if t.name == title],
                   f"the window {title!r} on the accessibility bus")[0]
    missing = unnamed_focusable(s, top)
    check(not missing, f"{title!r}: focusable controls without a name: {missing}")
    return top


def scenario_every_window_names_its_controls(s):
    s.start_app()
    main = check_window(s, MAIN_TITLE)
    check(len(unnamed_focusable(s, main)) == 0, "main window")
    wait_for(lambda: s.find(name="Donate", role="push button", root=main), "the donation button")

    s.click(s.find(name="About", role="push button", root=main))
    # The About window has no caption bar, but still a name for screen readers.
    about = wait_for(lambda: [t for t in showing_top_levels(s) if t.name != MAIN_TITLE
                              and s.find(name="CLOSE", role="push button", root=t, timeout=1)],
                     "the About window")[0]
    check((about.name or "").strip(), "the About window has no accessible name")
    check(not unnamed_focusable(s, about), f"About: {unnamed_focusable(s, about)}")
    s.click(s.find(name="CLOSE", role="push button", root=about))

    s.click(s.find(name="What is a BMI?", role="push button", root=main))
    describe = check_window(s, "What is a BMI?")
    s.click(s.find(name="CLOSE", role="push button", root=describe))

    s.click(s.find(name="Exit", role="push button", root=main))
    ad = check_window(s, AD_TITLE)
    s.click(s.find(name="CLOSE", role="push button", root=ad))
    check(s.wait_exit() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    run([scenario_every_window_names_its_controls])
