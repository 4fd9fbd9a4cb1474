"""The unit choice survives a real restart of the program."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check, equal, run, wait_for  # noqa: E402


def scenario_metric_survives_a_restart(s):
    s.start_app()
    s.find(name="pounds:", role="label")
    equal(s.hive_text(), "", "nothing saved at the first start: only a click saves")

    metric = s.find(name="Metrics", role="radio button")
    s.click(metric)
    s.find(name="KG:", role="label")
    s.find(name="CM:", role="label")
    wait_for(lambda: '"Units"="Metric"' in s.hive_text(), "Metric saved")

    s.stop_app()
    s.start_app()
    s.find(name="KG:", role="label")
    wait_for(lambda: s.is_checked(s.find(name="Metrics", role="radio button")),
             "Metrics selected after the restart")
    check(not s.is_checked(s.find(name="Inches/Pnds.", role="radio button")),
          "Inches/Pnds. still selected after the restart")
    equal(s.hive_text().count('"Units"='), 1, "one Units value in the hive")


if __name__ == "__main__":
    run([scenario_metric_survives_a_restart])
