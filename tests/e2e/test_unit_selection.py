"""The unit choice survives a real restart of the program."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check, equal, run, wait_for  # noqa: E402


def hive_text(s):
    path = os.path.join(s.settings_dir(), "kelvane-bmi", "HKEY_LOCAL_MACHINE.reg")
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8") as f:
        return f.read()


def is_checked(s, acc):
    return acc.getState().contains(s.atspi().STATE_CHECKED)


def stop_app(s):
    """Ends the running copy by its id and waits until it has left the
    accessibility bus, so nothing found later belongs to it."""
    s.app.terminate()
    s.app.wait(timeout=15)
    desktop = s.atspi().Registry.getDesktop(0)

    def gone():
        return all(desktop.getChildAtIndex(i) is None or
                   desktop.getChildAtIndex(i).name != "kelvane-bmi"
                   for i in range(desktop.childCount))
    wait_for(gone, "the first copy to leave the accessibility bus")


def scenario_metric_survives_a_restart(s):
    s.start_app()
    s.find(name="pounds:", role="label")
    equal(hive_text(s), "", "nothing saved at the first start: only a click saves")

    metric = s.find(name="Metrics", role="radio button")
    s.click(metric)
    s.find(name="KG:", role="label")
    s.find(name="CM:", role="label")
    wait_for(lambda: '"Units"="Metric"' in hive_text(s), "Metric saved")

    stop_app(s)
    s.start_app()
    s.find(name="KG:", role="label")
    wait_for(lambda: is_checked(s, s.find(name="Metrics", role="radio button")),
             "Metrics selected after the restart")
    check(not is_checked(s, s.find(name="Inches/Pnds.", role="radio button")),
          "Inches/Pnds. still selected after the restart")
    equal(hive_text(s).count('"Units"='), 1, "one Units value in the hive")


if __name__ == "__main__":
    run([scenario_metric_survives_a_restart])
