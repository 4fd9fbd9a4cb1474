#!/usr/bin/python3
"""Where the start-up's instructions go, from callgrind output files.

    profile.py PROGRAM.callgrind FLOOR.callgrind

Prints two tables in Markdown:

- instructions by library (each library's own instructions, not those of
  what it calls), for the program and the floor, and the program's excess;
- the program's own functions (those of the profiled executable, the
  toolkit's inlined helpers left out) that cost more than 0.1 M inclusive,
  largest first.

Plain Python over callgrind's file format: "ob=", "fn=" and friends name
objects and functions, a name given once as "(id) name" and later by its id
alone; a cost line after "calls=" is the inclusive cost of that call, every
other cost line is the current function's own.
"""

import collections
import os
import re
import sys

NAME = re.compile(r"^(ob|fl|fi|fe|fn|cob|cfi|cfl|cfn)=(?:\((\d+)\))?\s*(.*)$")


def parse(path):
    """Own instructions by object, own and inclusive instructions by function."""
    names = {}
    by_object = collections.Counter()
    own = collections.Counter()
    calls_out = collections.Counter()  # inclusive cost of calls made, by caller
    executable = None
    ob = fn = None
    in_call = False

    def resolve(kind, ident, text):
        key = ("ob" if kind in ("ob", "cob") else "fl" if kind in ("fl", "fi", "fe", "cfi", "cfl")
               else "fn", ident)
        if text:
            names[key] = text
        return names.get(key, text)

    with open(path) as f:
        for line in f:
            if line.startswith("cmd:"):
                executable = line.split()[1]
                continue
            m = NAME.match(line)
            if m:
                kind, ident, text = m.groups()
                value = resolve(kind, ident, text.strip())
                if kind == "ob":
                    ob = value
                elif kind == "fn":
                    fn = (ob, value)
                continue
            if line.startswith("calls="):
                in_call = True
                continue
            parts = line.split()
            if len(parts) >= 2 and (line[0].isdigit() or line[0] in "+-*"):
                cost = int(parts[1])
                if in_call:
                    in_call = False
                    calls_out[fn] += cost
                else:
                    by_object[ob] += cost
                    own[fn] += cost
    # Inclusive cost of a function: its own plus what its calls cost. Calls to
    # itself (recursion) are counted by callgrind in their own cycle names, so
    # this stays close to callgrind_annotate --inclusive.
    inclusive = {fn: own[fn] + calls_out[fn] for fn in set(own) | set(calls_out)}
    return by_object, inclusive, executable


def short(path):
    return os.path.basename(path) if path else "?"


def main():
    program, floor = parse(sys.argv[1]), parse(sys.argv[2])
    print("| library | program (M) | empty window (M) | excess (M) |")
    print("|---|---|---|---|")
    libraries = set(program[0]) | set(floor[0])
    rows = sorted(libraries, key=lambda k: program[0][k] - floor[0][k], reverse=True)
    for lib in rows:
        p, f = program[0][lib] / 1e6, floor[0][lib] / 1e6
        if max(p, f) >= 0.1:
            print(f"| {short(lib)} | {p:.1f} | {f:.1f} | {p - f:+.1f} |")
    total_p, total_f = sum(program[0].values()) / 1e6, sum(floor[0].values()) / 1e6
    print(f"| all | {total_p:.1f} | {total_f:.1f} | {total_p - total_f:+.1f} |")
    print()
    print("| the program's own function | inclusive (M) |")
    print("|---|---|")
    _, inclusive, executable = program
    toolkit = ("Q", "q", "std::", "void std::", "operator", "main", "_", "(below main)")
    ours = {}
    for fn, cost in inclusive.items():
        if fn[0] == executable and not fn[1].startswith(toolkit) and cost >= 100_000:
            # The name without namespaces' noise, parameters or recursion marks.
            name = fn[1].replace("(anonymous namespace)::", "").split("(")[0].split("'")[0]
            ours[name] = max(cost, ours.get(name, 0))
    for name, cost in sorted(ours.items(), key=lambda item: -item[1]):
        print(f"| `{name}` | {cost / 1e6:.2f} |")


if __name__ == "__main__":
    main()
