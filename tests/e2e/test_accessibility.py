"""Every window as a screen reader sees it: each control that takes the focus
has a name to speak, each window has a caption, and a result label speaks its
result alone and announces each new one."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, equal, run, wait_for  # noqa: E402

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


def pump_events():
    """Hands the accessibility events that have arrived to their listeners."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    return True


def scenario_result_labels_speak_their_result_and_announce_it(s):
    p = s.atspi()
    announced = []

    def on_name_changed(event):
        try:
            announced.append((event.source.description, event.source.name))
        except Exception:  # the source can vanish before it is read
            pass
    # Before the program starts, so it knows from its first moment that
    # somebody listens.
    p.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")
    s.start_app()
    bmi = s.find(description="BMI result")
    thr = s.find(description="THR result")
    # Empty, not the title of the frame each label sits in.
    equal(bmi.name, "", "the empty BMI result's name")
    equal(thr.name, "", "the empty THR result's name")

    weight = s.find(name="Weight", role="text")
    wait_for(lambda: s.is_focused(weight), "focus in the weight box")
    s.type("150")
    s.key("Tab")
    s.type("65")
    wait_for(lambda: s.is_enabled(s.find(name="Calculate BMI", role="push button")),
             "the BMI Calculate enabled")
    s.key("Return")
    wait_for(lambda: pump_events() and ("BMI result", "Your BMI: 25.0") in announced,
             f"the new BMI announced (heard: {announced})")
    equal(bmi.name, "Your BMI: 25.0", "the BMI result's name")
    equal(announced.count(("BMI result", "Your BMI: 25.0")), 1, "announcements of the new BMI")

    s.click(s.find(name="Clear", role="push button"))
    wait_for(lambda: pump_events() and ("BMI result", "") in announced,
             f"the cleared BMI announced (heard: {announced})")
    equal(bmi.name, "", "the cleared BMI result's name")
    check(not any(d == "THR result" for d, _ in announced), "the THR result announced a change")


if __name__ == "__main__":
    run([scenario_every_window_names_its_controls,
         scenario_result_labels_speak_their_result_and_announce_it])
