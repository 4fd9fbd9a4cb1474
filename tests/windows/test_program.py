"""The Windows program under Wine, used as a person uses it: real keys and
clicks through the X server, results read from the screen.

    /usr/bin/python3 tests/windows/test_program.py --exe FOLDER/kelvane-bmi.exe [-k NAME]

The program is started from the folder the portable zip holds (no DLL found
anywhere else), in a Wine prefix of the scenario's own."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine import WineSession, wait_for  # noqa: E402
from harness import AD_TITLE, MAIN_TITLE, check, equal, run, with_tray  # noqa: E402

UNITS_KEY = r"HKLM\Software\Kelvane\BMI"


def windows(fn):
    fn.session = WineSession
    return fn


def close_through_promotional_window(s):
    """The close box, then CLOSE in the promotional window, by keyboard: the
    focus starts on the upper DOWNLOAD IT!, Tab twice reaches CLOSE."""
    s.close_window(s.main_window)
    ad = s.find_window(AD_TITLE, timeout=60)
    s.activate(ad)
    s.key("Tab", "Tab", "Return")
    equal(s.wait_exit(timeout=60), 0, "the program's exit status")


@windows
def scenario_caption_and_both_calculations(s):
    s.start_app()
    equal(s.xdotool("getwindowname", s.main_window).strip(), MAIN_TITLE, "the caption")
    # The focus starts in the weight box; Enter in a box runs its calculation.
    s.type("150")
    s.key("Tab")
    s.type("65")
    s.key("Return")
    s.wait_text(s.main_window, "BMI: 25.0", "the BMI of 150 lb at 65 in")
    s.key("Tab")
    s.type("30")
    s.key("Return")
    s.wait_text(s.main_window, "THR: 142", "the THR at 30")


@windows
def scenario_metric_kept_across_a_restart(s):
    s.start_app()
    s.wait_text(s.main_window, "pounds:", "the imperial labels at the first start")
    option = wait_for(lambda: s.word_at(s.main_window, "Metrics"), "the option Metrics on the screen")
    s.click_at(*option)
    s.wait_text(s.main_window, "KG:", "the metric labels after the click")
    close_through_promotional_window(s)
    s.wait_wineserver()
    # Where the original program kept it: the 32-bit view of the machine's part.
    equal(s.reg_query(UNITS_KEY, "Units", view=32), "Metric", "Units in the 32-bit view")
    equal(s.reg_query(UNITS_KEY, "Units", view=64), None, "Units in the 64-bit view")

    s.start_app()
    text = s.wait_text(s.main_window, "KG:", "the metric labels after a restart")
    check("CM:" in text, f"the height label is not CM: ({text!r})")


@windows
@with_tray("xembed")
def scenario_minimise_to_the_tray_and_back(s):
    s.start_app()
    tray = s.xdotool("search", "--onlyvisible", "--class", "trayer").split()[0]
    for attempt in range(3):
        s.xdotool("windowminimize", s.main_window)
        wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window to leave the screen")
        x, y, w, h = s.window_rect(tray)
        wait_for(lambda: s.window_rect(tray)[2] > 4, "the icon in the tray")
        x, y, w, h = s.window_rect(tray)
        s.click_at(x + w // 2, y + h // 2, button=1, repeat=2)
        wait_for(lambda: s.window_visible(MAIN_TITLE),
                 f"the window back after a double click (round {attempt + 1})")


@windows
def scenario_link_reaches_the_desktops_browser(s):
    s.start_app()
    link = wait_for(lambda: s.word_at(s.main_window, "www.kelvane.example"), "the web link")
    s.click_at(*link)
    wait_for(lambda: "http://www.kelvane.example/" in s.urls(),
             "the maker's home page handed to the desktop's opener", timeout=60)
    time.sleep(1)
    equal(s.urls(), ["http://www.kelvane.example/"], "the URLs opened")


if __name__ == "__main__":
    run([scenario_caption_and_both_calculations, scenario_metric_kept_across_a_restart,
         scenario_minimise_to_the_tray_and_back, scenario_link_reaches_the_desktops_browser])
