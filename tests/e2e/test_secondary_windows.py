"""The About, description and promotional windows, and the end of the program."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, descendants, equal, run, wait_for  # noqa: E402

AD_TITLE = "Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"
DESCRIBE_TITLE = "What is a BMI?"
DOWNLOADS = "http://www.kelvane.example/index.php?name=Downloads&d_op=viewdownload&cid="


def close_main_with_exit(s):
    s.click(s.find(name="Exit", role="push button"))


def close_main_with_close_box(s):
    s.close_window(s.main_window)


def promotional_window(s):
    ad = s.find_window(AD_TITLE)
    check(not s.window_visible(MAIN_TITLE),
          "the main window is still shown behind the promotional window")
    return ad


def scenario_exit_shows_the_promotional_window_and_close_ends_the_program(s):
    s.start_app()
    close_main_with_exit(s)
    ad = promotional_window(s)
    s.activate(ad)
    # Enter presses the default button, the upper "DOWNLOAD IT!".
    s.key("Return")
    wait_for(lambda: s.urls() == [DOWNLOADS + "4"], "the web accelerator's page")
    check(s.window_visible(AD_TITLE), "a download closed the promotional window")
    s.click(s.find(name="CLOSE", role="push button"))
    equal(s.wait_exit(), 0, "exit status")


def scenario_promotional_downloads_hand_over_their_pages(s):
    s.start_app()
    close_main_with_exit(s)
    ad = promotional_window(s)
    s.activate(ad)
    p = s.atspi()
    buttons = [b for b in descendants(s.app_root()) if b.getRoleName() == "push button"
               and b.name == "DOWNLOAD IT!" and b.getState().contains(p.STATE_SHOWING)]
    equal(len(buttons), 2, "DOWNLOAD IT! buttons")
    upper, lower = sorted(buttons, key=lambda b: s.center(b)[1])
    pictures = sorted((i for i in descendants(s.app_root()) if i.getRoleName() == "image"
                       and i.getState().contains(p.STATE_SHOWING)
                       and i.queryComponent().getExtents(p.DESKTOP_COORDS).height == 160),
                      key=lambda i: s.center(i)[1])
    equal(len(pictures), 2, "product pictures")
    expected = []
    for control, cid in ((lower, "5"), (upper, "4"), (pictures[0], "4"), (pictures[1], "5")):
        s.click(control)
        expected.append(DOWNLOADS + cid)
        wait_for(lambda: s.urls() == expected, f"the page of cid={cid}")
    check(s.window_visible(AD_TITLE), "a download closed the promotional window")
    s.click(s.find(name="CLOSE", role="push button"))
    equal(s.wait_exit(), 0, "exit status")


def scenario_close_boxes_end_the_program_the_same_way(s):
    s.start_app()
    close_main_with_close_box(s)
    ad = promotional_window(s)
    s.close_window(ad)
    equal(s.wait_exit(), 0, "exit status")


def scenario_about_and_description_open_in_front_of_the_main_window(s):
    s.start_app()
    s.click(s.find(name="About", role="push button"))
    # The About window's version label repeats the main window's caption.
    s.find(name=MAIN_TITLE, role="label")
    s.click(s.find(name="Click to Download a FREE Copy Right NOW!", role="link"))
    wait_for(lambda: s.urls() == [DOWNLOADS + "4"], "the web accelerator's page from the link")
    close = s.find(name="CLOSE", role="push button")
    check(s.window_visible(MAIN_TITLE), "the main window left the screen behind the About window")
    s.click(close)
    wait_for(lambda: not _shows_label(s, MAIN_TITLE), "the About window to close")

    s.click(s.find(name="What is a BMI?", role="push button"))
    describe = s.find_window(DESCRIBE_TITLE)
    s.close_window(describe)
    wait_for(lambda: not s.window_visible(DESCRIBE_TITLE), "the description window to close")
    check(s.window_visible(MAIN_TITLE), "the main window closed with the description window")
    check(s.app.poll() is None, "the program ended")


def _shows_label(s, text):
    try:
        s.find(name=text, role="label", timeout=0.5)
        return True
    except AssertionError:
        return False


if __name__ == "__main__":
    run([scenario_exit_shows_the_promotional_window_and_close_ends_the_program,
         scenario_promotional_downloads_hand_over_their_pages,
         scenario_close_boxes_end_the_program_the_same_way,
         scenario_about_and_description_open_in_front_of_the_main_window])
