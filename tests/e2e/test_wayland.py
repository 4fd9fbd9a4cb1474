"""The program on Wayland, with no X server to fall back on: Weston, the
program on Qt's wayland platform and no DISPLAY in its environment.

Weston's headless back end has no input devices, so there the program is
driven through the accessibility interface alone. What needs a real click
(an option button, whose accessible "Toggle" checks it without clicking it,
and the minimise button that Qt draws in the title bar, Weston leaving
decorations to programs) runs on Weston's X11 back end on a private Xvfb
display, with xdotool; the program still talks Wayland only.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (MAIN_TITLE, ScenarioFailure, Session, check, equal, run,  # noqa: E402
                     wait_for)
from test_tray_and_links import sni_call, sni_items  # noqa: E402

SOCKET = "wayland-0"  # each session has its own XDG_RUNTIME_DIR

# Where Qt 6's own title bar ("bradient") puts the minimise button: 18 pixels
# wide, 5 apart, 8 from the right edge, centred in the 30 pixels of the bar,
# right of it the maximise and the close button.
DECORATION_SIDE = 3
DECORATION_TOP = 30
MINIMISE_FROM_RIGHT = 8 + 2 * (18 + 5) + 18 // 2


class WaylandSession(Session):
    """A Weston compositor (headless, or the X11 back end on its own Xvfb
    display when a scenario needs input), a private session bus with the
    accessibility bus, optionally a StatusNotifierWatcher, and the program on
    Qt's wayland platform with no DISPLAY in its environment."""

    backend = "headless"

    def _start(self):
        base, self.env = self._prepare()
        # The desktop's panel would take the top of the screen; without it,
        # Weston puts a window larger than the screen at the top left corner.
        weston_ini = os.path.join(self.tmp, "weston.ini")
        with open(weston_ini, "w") as f:
            f.write("[core]\nidle-time=0\n\n[shell]\npanel-position=none\n")
        weston = ["weston", f"--socket={SOCKET}", f"--config={weston_ini}", "--use-pixman",
                  f"--log={os.path.join(self.tmp, 'weston.log')}"]
        if self.backend == "x11":
            self.x_display = self._start_xvfb(base, "640x480x24")
            self.output_size = (320, 320)
            weston += ["--backend=x11-backend.so", "--output-count=1",
                       f"--width={self.output_size[0]}", f"--height={self.output_size[1]}"]
            weston_env = dict(self.env, DISPLAY=f":{self.x_display}")
        else:
            weston += ["--backend=headless-backend.so", "--width=1024", "--height=768"]
            weston_env = self.env
        compositor = self._spawn(weston, env=weston_env)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], SOCKET)
        wait_for(lambda: os.path.exists(socket) or compositor.poll() is not None, "Weston")
        check(compositor.poll() is None, "Weston ended at start-up:\n" + self.weston_log())
        self.env["WAYLAND_DISPLAY"] = SOCKET

        self._start_buses()
        if self.tray == "sni":
            self._start_sni_watcher()

    def xdotool(self, *args, check_rc=True):
        env = dict(self.env, DISPLAY=f":{self.x_display}")
        r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
        check(not check_rc or r.returncode == 0, f"xdotool {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def center(self, acc):
        """Where a control is on the X display: Weston shows the window's
        frame at its screen's top left corner, which is the X display's."""
        e = acc.queryComponent().getExtents(self.atspi().WINDOW_COORDS)
        return (DECORATION_SIDE + e.x + e.width // 2, DECORATION_TOP + e.y + e.height // 2)

    def minimise_button(self):
        width = self.main_frame.queryComponent().getExtents(self.atspi().WINDOW_COORDS).width
        return width + 2 * DECORATION_SIDE - MINIMISE_FROM_RIGHT, DECORATION_TOP // 2

    def weston_log(self):
        try:
            with open(os.path.join(self.tmp, "weston.log")) as f:
                return f.read()
        except OSError:
            return "(no log)"

    def start_app(self, extra_env=None):
        env = dict(self.env, QT_QPA_PLATFORM="wayland")
        env.update(extra_env or {})
        check("DISPLAY" not in env, "the program could reach an X server")
        self.app_err = os.path.join(self.tmp, "app.err")
        self.app = self._spawn([self.exe], env=env, stderr=open(self.app_err, "w"))
        try:
            self.main_frame = self.find(name=MAIN_TITLE)
        except ScenarioFailure as failure:
            with open(self.app_err) as f:
                raise ScenarioFailure(f"{failure}; the program's status {self.app.poll()}, its "
                                      f"complaints:\n{f.read()}") from None
        wait_for(lambda: self.is_showing(self.main_frame), "the main window on the screen")
        return self.app

    # -- accessibility in place of input ----------------------------------------
    def is_showing(self, acc):
        return acc.getState().contains(self.atspi().STATE_SHOWING)

    def set_text(self, acc, text):
        check(acc.queryEditableText().setTextContents(text), f"{acc.name}: text not accepted")

    def press(self, acc):
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("Press" in names, f"{acc.name} offers no Press action, only {names}")
        check(action.doAction(names.index("Press")), f"{acc.name}: Press failed")



def wayland(backend="headless", tray=None):
    def mark(fn):
        fn.session = type(f"{backend.title()}WaylandSession", (WaylandSession,),
                          {"backend": backend})
        fn.tray = tray
        return fn
    return mark


@wayland()
def scenario_window_bmi_and_thr_through_accessibility(s):
    s.start_app()
    calc = s.find(name="Calculate BMI", role="push button")
    thr = s.find(name="Calculate THR", role="push button")
    bmi = s.find(description="BMI result")
    thr_result = s.find(description="THR result")
    s.set_text(s.find(name="Weight", role="text"), "150")
    s.set_text(s.find(name="Height", role="text"), "65")
    wait_for(lambda: s.is_enabled(calc), "BMI Calculate enabled")
    s.press(calc)
    wait_for(lambda: bmi.name == "Your BMI: 25.0", "the BMI caption")
    s.set_text(s.find(name="Age", role="text"), "30")
    wait_for(lambda: s.is_enabled(thr), "THR Calculate enabled")
    s.press(thr)
    wait_for(lambda: thr_result.name == "Your THR: 142", "the THR caption")
    equal(bmi.name, "Your BMI: 25.0", "BMI caption after the THR")


@wayland(backend="x11")
def scenario_unit_choice_survives_a_restart(s):
    s.start_app()
    s.find(name="pounds:", role="label")
    equal(s.hive_text(), "", "nothing saved at the first start: only a click saves")
    s.click(s.find(name="Metrics", role="radio button"))
    s.find(name="KG:", role="label")
    wait_for(lambda: '"Units"="Metric"' in s.hive_text(), "Metric saved")

    s.stop_app()
    s.start_app()
    s.find(name="KG:", role="label")
    wait_for(lambda: s.is_checked(s.find(name="Metrics", role="radio button")),
             "Metrics selected after the restart")
    check(not s.is_checked(s.find(name="Inches/Pnds.", role="radio button")),
          "Inches/Pnds. still selected after the restart")


@wayland(backend="x11", tray="sni")
def scenario_minimised_window_goes_to_the_status_notifier(s):
    """Qt's title bar asks Weston to minimise the window, and Weston never
    tells the program; the program still sees its window's own change of
    state, so the icon is offered to the watcher and the window leaves the
    screen. Activating the icon brings it back, and the next minimise works
    the same."""
    s.start_app()
    for round_ in ("first", "second"):
        before = len(sni_items(s))
        s.click_at(*s.minimise_button())
        wait_for(lambda: len(sni_items(s)) > before,
                 f"the icon registered with the watcher ({round_} minimise)")
        wait_for(lambda: not s.is_showing(s.main_frame), f"the window to leave ({round_})")
        service, path = sni_items(s)[-1]
        sni_call(s, service, path, "Activate")
        wait_for(lambda: s.is_showing(s.main_frame), f"the window back after activation ({round_})")
    check(s.app.poll() is None, "the program ended")


if __name__ == "__main__":
    run([scenario_window_bmi_and_thr_through_accessibility,
         scenario_unit_choice_survives_a_restart,
         scenario_minimised_window_goes_to_the_status_notifier])
