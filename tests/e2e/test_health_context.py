"""Hovering a result shows what it means."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check, run, wait_for  # noqa: E402


def tool_tips(s):
    root = s.app_root()
    return [c.name for c in (root.getChildAtIndex(i) for i in range(root.childCount))
            if c is not None and c.getRoleName() == "tool tip"]


def hover(s, acc):
    x, y = s.center(acc)
    s.move_to(x - 20, y - 20)
    s.move_to(x - 1, y)
    s.move_to(x, y)


def scenario_hovering_each_result_shows_its_context(s):
    s.start_app()
    weight = s.find(name="Weight", role="text")
    wait_for(lambda: s.is_focused(weight), "focus in the weight box")
    s.type("150")
    s.key("Tab")
    s.type("65")
    s.key("Return")
    bmi = s.find(description="BMI result")
    wait_for(lambda: bmi.name == "Your BMI: 25.0", "the BMI caption")
    hover(s, bmi)
    tips = wait_for(lambda: [t for t in tool_tips(s) if t.startswith("Overweight\n")],
                    "the BMI's context as its tool tip")
    check(tips[0] == "Overweight\nHealthy weight for this height: 111.0 to 149.9 pounds\n"
          "These are the World Health Organization's categories for adults; children and teens "
          "are assessed by age- and sex-specific centiles.",
          f"BMI tool tip: {tips[0]!r}")

    s.click(s.find(name="Age", role="text"))
    s.type("30")
    s.key("Return")
    thr = s.find(description="THR result")
    wait_for(lambda: thr.name == "Your THR: 142", "the THR caption")
    hover(s, thr)
    wait_for(lambda: "Target zone: 114 to 162 beats per minute (60 % to 85 % of a maximum heart "
                     "rate of 190)" in tool_tips(s), "the THR's zone as its tool tip")


if __name__ == "__main__":
    run([scenario_hovering_each_result_shows_its_context])
