"""Minimising to the notification area under each kind of tray host, and the
two links on the main window."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, equal, run, wait_for, with_tray  # noqa: E402


def app_windows(s):
    return s.xdotool("search", "--onlyvisible", "--class", "kelvane-bmi", check_rc=False).split()


def geometry(s, wid):
    g = dict(line.split("=") for line in s.xdotool("getwindowgeometry", "--shell", wid).split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def tray_rect(s):
    return geometry(s, s.xdotool("search", "--onlyvisible", "--class", "trayer").split()[0])


def tray_icons(s):
    """The program's windows shown inside the tray host."""
    tx, ty, tw, th = tray_rect(s)
    icons = []
    for wid in app_windows(s):
        x, y, w, h = geometry(s, wid)
        if tx <= x and x + w <= tx + tw and ty <= y and y + h <= ty + th:
            icons.append(wid)
    return icons


def tray_icon_center(s):
    x, y, w, h = tray_rect(s)
    return x + w // 2, y + h // 2


def tool_tips(s):
    root = s.app_root()
    return [c.name for c in (root.getChildAtIndex(i) for i in range(root.childCount))
            if c is not None and c.getRoleName() == "tool tip"]


@with_tray("xembed")
def scenario_minimise_to_xembed_tray_and_double_click_back(s):
    s.start_app()
    for _ in range(2):
        s.xdotool("windowminimize", s.main_window)
        wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window to leave the screen")
        icons = wait_for(lambda: tray_icons(s), "the tray icon")
        equal(len(icons), 1, "tray icons")
        x, y = tray_icon_center(s)
        s.move_to(10, 10)
        s.move_to(x - 2, y)
        s.move_to(x, y)
        wait_for(lambda: MAIN_TITLE in tool_tips(s), "the version caption as the icon's tip")
        s.click_at(x, y, button=1)  # a single click restores nothing
        time.sleep(0.5)
        check(not s.window_visible(MAIN_TITLE), "a single click restored the window")
        s.click_at(x, y, button=1, repeat=2)
        wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back after a double click")
        wait_for(lambda: not tray_icons(s), "the tray icon to go")


def sni_items(s):
    if not os.path.exists(s.sni_log):
        return []
    with open(s.sni_log) as f:
        return [line.split() for line in f if line.strip()]


def sni_call(s, service, path, method):
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync(service, path, "org.kde.StatusNotifierItem", method,
                  GLib.Variant("(ii)", (0, 0)), None, Gio.DBusCallFlags.NONE, 5000, None)


@with_tray("sni")
def scenario_status_notifier_activation_restores(s):
    s.start_app()
    s.xdotool("windowminimize", s.main_window)
    wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window to leave the screen")
    service, path = wait_for(lambda: sni_items(s), "the icon registered with the watcher")[-1]
    sni_call(s, service, path, "SecondaryActivate")
    time.sleep(0.5)
    check(not s.window_visible(MAIN_TITLE), "a middle click restored the window")
    sni_call(s, service, path, "Activate")
    wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back after activation")


def sni_questions(s):
    """Those the watcher has told whether a host is registered."""
    if not os.path.exists(s.sni_questions):
        return []
    with open(s.sni_questions) as f:
        return f.read().split()


def in_task_bar(s):
    """Whether the window manager lists the main window among its windows,
    as a task bar shows them: minimised or not, but not withdrawn."""
    listed = subprocess.run(["wmctrl", "-l"], env=s.env, capture_output=True, text=True).stdout
    return int(s.main_window) in {int(line.split()[0], 16) for line in listed.splitlines() if line}


@with_tray("sni")
def scenario_silent_status_notifier_watcher_leaves_the_window_in_the_task_bar(s):
    """A watcher that owns its name and never answers (here a stopped
    process): the window stays in the task bar and the program keeps working;
    once the watcher wakes and answers, the window goes to its host."""
    os.kill(s.sni_watcher.pid, signal.SIGSTOP)
    try:
        s.start_app()
        s.xdotool("windowminimize", s.main_window)
        wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window minimised")
        check(in_task_bar(s), "the window left the task bar for a host that never answered")
        s.activate(s.main_window)
        wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back from the task bar")
        weight = s.find(name="Weight", role="text")
        s.click(weight)
        s.type("70")
        wait_for(lambda: s.text_of(weight) == "70", "the weight typed while the watcher is silent")
    finally:
        os.kill(s.sni_watcher.pid, signal.SIGCONT)
    wait_for(lambda: sni_questions(s), "the watcher's answer to the program")
    s.xdotool("windowminimize", s.main_window)
    wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window to leave the screen")
    service, path = wait_for(lambda: sni_items(s), "the icon registered with the watcher")[-1]
    check(not in_task_bar(s), "the window is in the task bar as well as in the tray")
    sni_call(s, service, path, "Activate")
    wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back after activation")


@with_tray("sni")
def scenario_status_notifier_watcher_that_dies_gives_the_window_back(s):
    """The watcher ends while the window is in its tray: the window comes back
    to the task bar, and the next minimise leaves it there."""
    s.start_app()
    s.xdotool("windowminimize", s.main_window)
    wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window to leave the screen")
    wait_for(lambda: sni_items(s), "the icon registered with the watcher")
    check(not in_task_bar(s), "the window is in the task bar as well as in the tray")
    s.sni_watcher.kill()
    s.sni_watcher.wait()
    wait_for(lambda: in_task_bar(s), "the window back in the task bar")
    s.activate(s.main_window)
    wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back from the task bar")
    s.xdotool("windowminimize", s.main_window)
    wait_for(lambda: not s.window_visible(MAIN_TITLE), "the window minimised")
    s.activate(s.main_window)
    wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back from the task bar again")


@with_tray(None)
def scenario_without_tray_host_window_stays_reachable(s):
    s.start_app()
    s.xdotool("windowminimize", s.main_window)
    time.sleep(1)
    state = s.xdotool("search", "--name", "^Kelvane Inc\\. BMI/THR Calculator v1\\.0\\.17$").split()
    check(s.main_window in state, "the minimised window was withdrawn with nowhere to come back from")
    s.activate(s.main_window)
    wait_for(lambda: s.window_visible(MAIN_TITLE), "the window back from the task bar")


def scenario_links_hand_their_urls_to_the_desktop(s):
    s.start_app()
    s.click(s.find(name="Email Kelvane Inc."))
    wait_for(lambda: s.urls() == ["mailto:sales@kelvane.example"], "the mail link's URL")
    s.click(s.find(name="www.kelvane.example"))
    wait_for(lambda: s.urls() == ["mailto:sales@kelvane.example", "http://www.kelvane.example/"],
             "the web link's URL")
    time.sleep(0.5)
    equal(len(s.urls()), 2, "URLs handed over")


if __name__ == "__main__":
    run([scenario_minimise_to_xembed_tray_and_double_click_back,
         scenario_status_notifier_activation_restores,
         scenario_silent_status_notifier_watcher_leaves_the_window_in_the_task_bar,
         scenario_status_notifier_watcher_that_dies_gives_the_window_back,
         scenario_without_tray_host_window_stays_reachable,
         scenario_links_hand_their_urls_to_the_desktop])
