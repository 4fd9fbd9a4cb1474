#!/usr/bin/python3
"""Idle wakeups of the real program.

Starts the program on its own X display (Xvfb, openbox, trayer as the tray
host: the end-to-end harness's session) and leaves it alone: shown as it
starts (the weight box has the focus), shown with the focus moved by Tab to
the donation button (no text box focused), and minimised to the tray. Each
state is measured from --quiet seconds (12) after the last key or window
change, once the caret has stopped blinking (10 s after the last key or
click); the first
state is also measured while the caret still blinks, from 1 s to 9 s after
the start, which is what an idle window cost before the blink stopped. For
each it prints the context switches per second over all the program's
threads, voluntary and involuntary, read from /proc/<pid>/task/*/status.

    idle_wakeups.py --exe PATH [--seconds 20] [--quiet 12]

Prints one line per state, "shown-blinking", "shown", "shown-no-text-focus"
and "minimised": the rate, the number of threads that ended meanwhile and
the length of the window in seconds.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import MAIN_TITLE, Session, check, wait_for  # noqa: E402


def context_switches(pid):
    """Voluntary plus involuntary switches of each thread of pid, by thread id."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                counts[tid] = sum(int(line.split()[1]) for line in f
                                  if line.startswith(("voluntary_ctxt_switches",
                                                      "nonvoluntary_ctxt_switches")))
        except (FileNotFoundError, ProcessLookupError):  # the thread ended meanwhile
            continue
    return counts


def rate(pid, seconds, poll=0.2):
    """Switches per second over the next `seconds`, and how many threads ended.

    The threads are read every `poll` seconds (reading /proc does not wake
    them), so a thread that ends meanwhile (Qt's pooled threads end 30 s
    after their last task) still counts what it did up to its last reading,
    plus one for the wake in which it ended. A thread that starts counts all
    its switches.
    """
    first = context_switches(pid)
    last = dict(first)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(min(poll, max(0.0, deadline - time.monotonic())))
        last.update(context_switches(pid))
    final = context_switches(pid)
    total = 0
    for tid, count in last.items():
        end = final.get(tid, count + 1)
        total += end - first.get(tid, 0)
    ended = len(set(last) - set(final))
    return total / seconds, ended


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--quiet", type=float, default=12.0)
    args = parser.parse_args()
    blinking_window = min(8.0, args.seconds)

    def quiet_since(moment):
        time.sleep(max(0.0, moment + args.quiet - time.monotonic()))

    with Session(args.exe, tray="xembed") as session:
        # As a user runs it: no screen reader, so the accessibility bridge is
        # not forced on as the end-to-end tests force it.
        for name in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"):
            session.env.pop(name, None)
        started = time.monotonic()
        app = session.start_app()
        time.sleep(max(0.0, started + 1.0 - time.monotonic()))
        results = {"shown-blinking": (*rate(app.pid, blinking_window), blinking_window)}
        quiet_since(started)
        results["shown"] = (*rate(app.pid, args.seconds), args.seconds)

        # Weight, height, age, then the donation button (the THR button is
        # still disabled).
        session.key("Tab", "Tab", "Tab")
        last_key = time.monotonic()
        quiet_since(last_key)
        results["shown-no-text-focus"] = (*rate(app.pid, args.seconds), args.seconds)

        # Minimised by the window manager, as its title-bar button does.
        session.xdotool("windowminimize", session.main_window)
        minimised = time.monotonic()
        wait_for(lambda: not session.window_visible(MAIN_TITLE), "the window hidden in the tray")
        quiet_since(minimised)
        results["minimised"] = (*rate(app.pid, args.seconds), args.seconds)
        check(app.poll() is None, "the program ended while it was measured")

    for name, (value, ended, seconds) in results.items():
        print(f"{name} {value:.2f} {ended} {seconds:g}")


if __name__ == "__main__":
    main()
