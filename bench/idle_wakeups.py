#!/usr/bin/python3
"""Idle wakeups of the real program.

Starts the program on its own X display (Xvfb, openbox, trayer as the tray
host: the end-to-end harness's session) and leaves it alone: shown as it
starts (the weight box has the focus), shown with the focus moved by Tab to
the donation button (no text box focused), and minimised to the tray. For
each state it prints the context switches per second over all the program's
threads, voluntary and involuntary, read from /proc/<pid>/task/*/status.

    idle_wakeups.py --exe PATH [--seconds 20] [--settle 2]

Prints one line per state, "shown", "shown-no-text-focus" and "minimised",
each with the rate and the number of threads that ended meanwhile.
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
    parser.add_argument("--settle", type=float, default=2.0)
    args = parser.parse_args()

    with Session(args.exe, tray="xembed") as session:
        # As a user runs it: no screen reader, so the accessibility bridge is
        # not forced on as the end-to-end tests force it.
        for name in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"):
            session.env.pop(name, None)
        app = session.start_app()
        time.sleep(args.settle)
        shown = rate(app.pid, args.seconds)

        # Weight, height, age, then the donation button (the THR button is
        # still disabled).
        session.key("Tab", "Tab", "Tab")
        time.sleep(args.settle)
        no_text_focus = rate(app.pid, args.seconds)

        session.xdotool("windowminimize", session.main_window)
        wait_for(lambda: not session.window_visible(MAIN_TITLE), "the window hidden in the tray")
        time.sleep(args.settle)
        minimised = rate(app.pid, args.seconds)
        check(app.poll() is None, "the program ended while it was measured")

    for name, (value, ended) in (("shown", shown), ("shown-no-text-focus", no_text_focus),
                                 ("minimised", minimised)):
        print(f"{name} {value:.2f} {ended}")


if __name__ == "__main__":
    main()
