"""The Windows program under Wine, used as a person uses it: real keys and
clicks through the X server, results read from the screen.

    /usr/bin/python3 tests/windows/test_program.py --exe FOLDER/kelvane-bmi.exe [-k NAME]

The program is started from the folder the portable zip holds (no DLL found
anywhere else), in a Wine prefix of the scenario's own."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine import ScenarioFailure, WineSession, wait_for  # noqa: E402
from harness import AD_TITLE, MAIN_TITLE, check, equal, run, with_tray  # noqa: E402

UNITS_KEY = r"HKLM\Software\Kelvane\BMI"
# Where Windows put an earlier 32-bit copy's writes to UNITS_KEY when that copy
# ran without administrator rights.
VIRTUAL_UNITS_KEY = r"HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node\Kelvane\BMI"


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
    s.wait_text(s.main_window, "inches:", "the imperial labels at the first start")
    option = wait_for(lambda: s.word_at(s.main_window, "Metrics"), "the option Metrics on the screen")
    s.click_at(*option)
    s.wait_text(s.main_window, "CM:", "the metric labels after the click")
    close_through_promotional_window(s)
    s.wait_wineserver()
    # Where the original program kept it: the 32-bit view of the machine's part.
    equal(s.reg_query(UNITS_KEY, "Units", view=32), "Metric", "Units in the 32-bit view")
    equal(s.reg_query(UNITS_KEY, "Units", view=64), None, "Units in the 64-bit view")

    s.start_app()
    s.wait_text(s.main_window, "CM:", "the metric labels after a restart")


@windows
def scenario_an_earlier_copys_choice_in_the_virtual_store(s):
    """The usual upgrade: the choice an earlier copy made without elevation is
    only in the user's virtual store, and the program starts in it."""
    s.wine("reg", "add", VIRTUAL_UNITS_KEY, "/v", "Units", "/t", "REG_SZ", "/d", "Metric", "/f")
    s.start_app()
    s.wait_text(s.main_window, "CM:", "the metric labels of the virtual store's choice")
    close_through_promotional_window(s)
    s.wait_wineserver()
    equal(s.reg_query(UNITS_KEY, "Units", view=32), None, "Units written at start")


def tray_icons(s, tray):
    """The icons docked in the tray host: its shown child windows, leaving
    out the host's own of one pixel."""
    out = subprocess.run(["xwininfo", "-children", "-id", tray], env=s.env, capture_output=True,
                         text=True).stdout
    icons = []
    for child in re.findall(r"^\s+(0x[0-9a-f]+) ", out, re.MULTILINE):
        info = subprocess.run(["xwininfo", "-id", child], env=s.env, capture_output=True,
                              text=True).stdout
        if "IsViewable" in info and s.window_rect(child)[2] > 4:
            icons.append(child)
    return icons


def relayed_double_clicks(s):
    """How many double clicks Wine's tray has handed to the program: its
    trace says so (WM_LBUTTONDBLCLK is 0x203)."""
    with open(os.path.join(s.tmp, "app.err"), errors="replace") as f:
        return f.read().count("notify_owner relaying 0x203")


@windows
@with_tray("xembed")
def scenario_minimise_to_the_tray_and_back(s):
    """Twice in a row: minimised, the window leaves the screen and its icon
    docks; a double click on the icon brings the window back and takes the
    icon away. The second time goes through an icon the program made anew.

    Wine's tray now and then loses the clicks on an icon it has just docked
    (no mouse message reaches the program, and none ever will for that icon;
    about one icon in three here). Its own trace tells the two cases apart:
    when it handed the program the double click and the window stayed away,
    the program failed; when it handed nothing, the program is started
    afresh, at most ten times."""
    starts = 0
    while True:
        starts += 1
        check(starts <= 10, "Wine's tray lost a double click in each of ten starts")
        if s.app is not None and s.app.poll() is None:
            s.app.kill()
            s.wait_wineserver()
        s.start_app(extra_env={"WINEDEBUG": "-all,+systray"})
        tray = s.xdotool("search", "--onlyvisible", "--class", "trayer").split()[0]
        restored = 0
        while restored < 2:
            s.xdotool("windowminimize", s.main_window)
            wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window to leave the screen")
            # Each minimising docks a new icon: the click goes to it once it
            # is shown, not to where the last one was.
            icon = wait_for(lambda: tray_icons(s, tray), "the icon in the tray")[0]
            time.sleep(0.5)  # the host lays its icons out after it shows them
            x, y, w, h = s.window_rect(icon)
            before = relayed_double_clicks(s)
            # As a hand does: onto the icon, a moment's rest, the double click.
            s.move_to(x + w // 2, y + h // 2)
            time.sleep(1)
            s.click_at(x + w // 2, y + h // 2, button=1, repeat=2)
            try:
                wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back", timeout=10)
            except ScenarioFailure:
                check(relayed_double_clicks(s) == before,
                      f"the program was handed the double click (restore {restored + 1}) and "
                      "its window stayed away")
                print(f"Wine's tray lost the double click of restore {restored + 1}: a new start")
                break
            restored += 1
            wait_for(lambda: not tray_icons(s, tray), "the icon gone from the tray once restored")
        if restored == 2:
            return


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
         scenario_an_earlier_copys_choice_in_the_virtual_store,
         scenario_minimise_to_the_tray_and_back, scenario_link_reaches_the_desktops_browser])
