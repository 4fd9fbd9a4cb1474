"""The main window used as a person would: typing, Enter, buttons, the error box."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAIN_TITLE, check, equal, run, wait_for  # noqa: E402

ERROR_TITLE = "Kelvane Inc. BMI & THR Calculator"


def controls(s):
    return {
        "weight": s.find(name="Weight", role="text"),
        "height": s.find(name="Height", role="text"),
        "age": s.find(name="Age", role="text"),
        "calc": s.find(name="Calculate BMI", role="push button"),
        "thr": s.find(name="Calculate THR", role="push button"),
        "bmi": s.find(description="BMI result"),
        "thrResult": s.find(description="THR result"),
    }


def scenario_start_state(s):
    s.start_app()
    c = controls(s)
    check(not s.is_enabled(c["calc"]), "BMI Calculate enabled at start")
    check(not s.is_enabled(c["thr"]), "THR Calculate enabled at start")
    wait_for(lambda: s.is_focused(c["weight"]), "focus in the weight box")


def scenario_typing_and_enter(s):
    s.start_app()
    c = controls(s)
    wait_for(lambda: s.is_focused(c["weight"]), "focus in the weight box")
    s.type("1a5,0")
    wait_for(lambda: s.text_of(c["weight"]) == "150", "weight 150 after rejected characters")
    s.key("Tab")
    s.type("6x5 ")
    equal(s.text_of(c["height"]), "65", "height after rejected characters")
    wait_for(lambda: s.is_enabled(c["calc"]), "BMI Calculate enabled")
    s.key("Return")
    wait_for(lambda: c["bmi"].name == "Your BMI: 25.0", "the BMI caption")
    s.click(c["age"])
    s.type("30")
    wait_for(lambda: s.is_enabled(c["thr"]), "THR Calculate enabled")
    s.click(c["thr"])
    wait_for(lambda: c["thrResult"].name == "Your THR: 142", "the THR caption")
    equal(c["bmi"].name, "Your BMI: 25.0", "BMI caption after the THR")


def red_share(s, wid):
    """Share of strongly red pixels in a window: the critical icon is red."""
    png = os.path.join(s.tmp, "box.png")
    subprocess.run(["import", "-window", wid, png], env=s.env, check=True)
    out = subprocess.run(["convert", png, "-fx", "(r>0.6 && g<0.4 && b<0.4) ? 1 : 0",
                          "-format", "%[fx:mean]", "info:"], env=s.env, capture_output=True,
                         text=True, check=True).stdout
    return float(out)


def scenario_error_box_closed_with_enter(s):
    s.start_app()
    c = controls(s)
    wait_for(lambda: s.is_focused(c["weight"]), "focus in the weight box")
    s.type("150")
    s.key("Tab")
    s.type("65")
    wait_for(lambda: s.is_enabled(c["calc"]), "BMI Calculate enabled")
    s.key("Return")
    wait_for(lambda: c["bmi"].name == "Your BMI: 25.0", "the first BMI caption")
    s.key("BackSpace", "BackSpace")
    s.type("0")
    s.key("Return")
    box = s.find_window(ERROR_TITLE)
    alert = s.find(role="alert")
    texts = []
    stack = [alert]
    while stack:
        a = stack.pop()
        texts.append(a.name)
        stack.extend(a.getChildAtIndex(i) for i in range(a.childCount))
    check("Division by zero, Please enter different Information." in texts,
          f"error text not found among {texts}")
    check(red_share(s, box) > 0.005, "no critical (red) icon in the error box")
    s.activate(box)
    s.key("Return")
    wait_for(lambda: not s.window_visible(ERROR_TITLE), "the error box to close")
    time.sleep(0.5)
    check(not s.window_visible(ERROR_TITLE), "the Enter that closed the box opened it again")
    equal(c["bmi"].name, "Your BMI: 25.0", "BMI caption after the error")
    equal(s.text_of(c["height"]), "0", "height box after the error")


if __name__ == "__main__":
    run([scenario_start_state, scenario_typing_and_enter, scenario_error_box_closed_with_enter])
