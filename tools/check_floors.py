#!/usr/bin/env python3
"""Holds one floor of the house to its rules; the build runs it per floor.

The program's sources are built in floors, each a library that links only
the floors below it (src/CMakeLists.txt lists them). Every library sees src/
as its include root, so the compiler alone would take a header from any
floor; this check refuses, for the files of one floor:

  - an include of a header on a higher floor;
  - an include of a header in another room (folder) of the same floor,
    unless the house lets that room use it;
  - an include of a header that lies in no room of the house;
  - a file of the floor that lies in none of its rooms;
  - include cycles among the floor's files.

The house is given lowest floor first, as words: "NAME:" opens a floor, each
word after it is one of its rooms, a folder under the root; "ROOM=A,B" lets
that room include the rooms A and B of its own floor. For example
    ground: calc settings  controls: controls controls/button=controls
On success the stamp file is written; on failure it is removed, every fault
is printed as "file:line: error: ..." and the exit status is 1.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class House:
    def __init__(self, words):
        self.floors = []  # names, lowest first
        self.rooms = {}  # room -> (floor index, rooms of its floor it may use)
        for word in words:
            if word.endswith(":"):
                self.floors.append(word[:-1])
                continue
            if not self.floors:
                raise ValueError(f"room {word!r} comes before any floor")
            room, _, uses = word.partition("=")
            room = room.strip("/")
            if room in self.rooms:
                raise ValueError(f"room {room!r} is listed twice")
            self.rooms[room] = (len(self.floors) - 1, {u.strip("/") for u in uses.split(",") if u})
        for room, (floor, uses) in self.rooms.items():
            for used in uses:
                if self.rooms.get(used, (None,))[0] != floor:
                    raise ValueError(f"room {room!r} may use {used!r}, which is no room of its floor")

    def floor_of(self, room):
        entry = self.rooms.get(room)
        return None if entry is None else entry[0]


def room_of(relative):
    return os.path.dirname(relative).replace(os.sep, "/")


def resolve(root, folder, name):
    """The file under root that an include names, or None (a generated,
    toolkit or system header). Like the compiler: the including file's own
    folder first where one is given (quoted names), then the root."""
    candidates = [os.path.join(root, name)]
    if folder:
        candidates.insert(0, os.path.join(folder, name))
    for candidate in candidates:
        if os.path.isfile(candidate):
            relative = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
            if not relative.startswith(".."):
                return relative.replace(os.sep, "/")
    return None


def find_cycles(graph):
    """Each include cycle once, as the list of files around it."""
    cycles, seen, state = [], set(), {}
    for start in sorted(graph):
        if start in state:
            continue
        stack = [(start, iter(sorted(graph.get(start, ()))))]
        path = [start]
        state[start] = "open"
        while stack:
            node, edges = stack[-1]
            following = next(edges, None)
            if following is None:
                state[node] = "done"
                stack.pop()
                path.pop()
                continue
            if state.get(following) == "open":
                cycle = path[path.index(following):]
                key = frozenset(cycle)
                if key not in seen:
                    seen.add(key)
                    cycles.append(cycle + [following])
            elif following not in state:
                state[following] = "open"
                path.append(following)
                stack.append((following, iter(sorted(graph.get(following, ())))))
    return cycles


def check(house, floor, root, files):
    """The faults of `files`, all on `floor`, as printable lines."""
    if floor not in house.floors:
        return [f"error: no floor named {floor!r} in the house ({', '.join(house.floors)})"]
    level = house.floors.index(floor)
    shown = os.path.dirname(os.path.abspath(root))
    faults, graph = [], {}

    def where(path):
        return os.path.relpath(path, shown).replace(os.sep, "/")

    for path in sorted(set(files)):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        room = room_of(relative)
        if house.floor_of(room) != level:
            faults.append(f"{where(path)}: error: built into floor {floor}, but its folder "
                          f"{room or '(root)'} is no room of that floor")
            continue
        uses = house.rooms[room][1]
        graph.setdefault(relative, set())
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(2)
                quoted = match.group(1) == '"'
                target = resolve(root, os.path.dirname(path) if quoted else None, name)
                if target is None:
                    continue
                there = room_of(target)
                other = house.floor_of(there)
                fault = None
                if other is None:
                    fault = f"includes {name}, which lies in no room of the house"
                elif other > level:
                    fault = f"includes {name}, which is on a higher floor ({house.floors[other]})"
                elif other == level and there != room and there not in uses:
                    allowed = ", ".join(sorted(uses)) or "none"
                    fault = (f"includes {name}, from room {there} of the same floor ({floor}), "
                             f"which room {room} may not use (it may use: {allowed})")
                if fault:
                    faults.append(f"{where(path)}:{number}: error: {fault}")
                elif other == level:
                    graph[relative].add(target)
    for cycle in find_cycles(graph):
        faults.append(f"{where(os.path.join(root, cycle[0]))}: error: include cycle: "
                      + " -> ".join(cycle))
    return faults


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the include root (src/)")
    parser.add_argument("--floor", required=True, help="the floor the files belong to")
    parser.add_argument("--stamp", help="written when the floor keeps the rules")
    parser.add_argument("--house", nargs="+", required=True, help="the floors and rooms")
    parser.add_argument("--files", nargs="*", default=[], help="the floor's sources and headers")
    args = parser.parse_args(argv)
    if args.stamp and os.path.exists(args.stamp):
        os.remove(args.stamp)
    try:
        house = House(args.house)
    except ValueError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    faults = check(house, args.floor, args.root, args.files)
    if faults:
        for fault in faults:
            print(fault, file=sys.stderr)
        print(f"floors, lowest first: {' < '.join(house.floors)}; a file may include its own "
              "room, the rooms of its floor the house lets it use, and any lower floor "
              "(src/CMakeLists.txt)", file=sys.stderr)
        return 1
    if args.stamp:
        # Ninja makes an output's folder before the command runs; Make, as
        # the Debian package build uses it, does not.
        os.makedirs(os.path.dirname(os.path.abspath(args.stamp)), exist_ok=True)
        with open(args.stamp, "w", encoding="utf-8") as stamp:
            stamp.write(f"floor {args.floor}: {len(set(args.files))} files keep the rules\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
