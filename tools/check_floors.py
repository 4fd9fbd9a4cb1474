#!/usr/bin/env python3
"""Holds one floor of the house to its rules; the build runs it per floor.

The program's sources are built in floors, each a library that links only
the floors below it (src/CMakeLists.txt lists them). Every library sees src/
as its include root, so the compiler alone would take a header from any
floor; this check refuses, for the files of one floor:

  - an include of a header on a higher floor, or on a lower floor that the
    floor does not name where it names the floors it may include;
  - an include of a header in another room (folder) of the same floor,
    unless the house lets that room use it;
  - an include of a header that lies in no room of the house;
  - a file of the floor that lies in none of its rooms;
  - include cycles among the floor's files.

The includes the house allows and the libraries the floor links must say the
same, so that what compiles also links, and a link shows a use the house
allows. For the libraries of one floor (those whose rooms lie on it) it
refuses:

  - a lower floor's library that none of them links, directly or through
    another library, although the floor may include its rooms;
  - a room's use of a room of its floor held in another library that the
    room's own library does not link;
  - a link to a library on a higher floor, or to one of the same floor
    whose rooms the linking library's rooms may not use.

The house is given lowest floor first, as words: "NAME:" opens a floor that
may include every floor below it, "NAME:A,B" one that may include only the
floors A and B below it, "NAME:-" one that may include none; each word
after it is one of its rooms, a folder under the root; "ROOM=A,B" lets that room include the rooms A and B of its
own floor. For example
    ground: calc settings  controls: controls controls/button=controls
    side:ground side
The libraries are given as words too: "NAME=ROOM,ROOM" names a library (or
the executable) and the rooms its sources lie in, and "NAME=LIB,LIB" after
--links the libraries of the house it links itself.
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
        self.below = []  # per floor, the indexes of the lower floors it may include
        self.rooms = {}  # room -> (floor index, rooms of its floor it may use)
        for word in words:
            if ":" in word:
                name, _, lower = word.partition(":")
                if not lower:
                    below = set(range(len(self.floors)))
                elif lower == "-":
                    below = set()
                else:
                    below = set()
                    for floor in lower.split(","):
                        if floor not in self.floors:
                            raise ValueError(f"floor {name!r} may include {floor!r}, which is "
                                             "no floor below it")
                        below.add(self.floors.index(floor))
                self.floors.append(name)
                self.below.append(below)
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

    def lower_floors(self, level):
        """The names of the floors below `level` that it may include."""
        return [self.floors[f] for f in sorted(self.below[level])]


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


def parse_pairs(words, what):
    """{name: [values]} from words "NAME=A,B" (no values after "NAME=")."""
    pairs = {}
    for word in words:
        name, equals, values = word.partition("=")
        if not name or not equals:
            raise ValueError(f"{what} {word!r} is not NAME=A,B")
        if name in pairs:
            raise ValueError(f"{what} {name!r} is listed twice")
        pairs[name] = [v.strip("/") for v in values.split(",") if v]
    return pairs


def check_links(house, level, libraries, links):
    """The faults of the links of the libraries on floor `level`, as
    printable lines. `libraries` gives each library's rooms, `links` the
    libraries each one links itself."""
    floor = house.floors[level]

    def floor_of(library):
        floors = [house.floor_of(r) for r in libraries.get(library, ())]
        floors = [f for f in floors if f is not None]
        return max(floors) if floors else None

    def reach(starts):
        seen, todo = set(), list(starts)
        while todo:
            for linked in links.get(todo.pop(), ()):
                if linked not in seen:
                    seen.add(linked)
                    todo.append(linked)
        return seen

    def shown(library):
        rooms = libraries.get(library, ())
        return f"{library} (room{'s' if len(rooms) != 1 else ''} {', '.join(rooms)})"

    faults = []
    own = sorted(name for name in libraries if floor_of(name) == level)
    for library in own:
        rooms = set(libraries[library])
        usable = rooms.union(*(house.rooms[r][1] for r in rooms if r in house.rooms))
        for linked in links.get(library, ()):
            other = floor_of(linked)
            if linked not in libraries:
                faults.append(f"error: library {library} links {linked}, which is no library "
                              "of the house")
            elif other is None:
                faults.append(f"error: library {library} links {shown(linked)}, which lies in "
                              "no room of the house")
            elif other > level:
                faults.append(f"error: library {library} links {shown(linked)}, which is on a "
                              f"higher floor ({house.floors[other]})")
            elif other < level and other not in house.below[level]:
                faults.append(f"error: library {library} links {shown(linked)}, of floor "
                              f"{house.floors[other]}, which floor {floor} may not include")
            elif other == level and not set(libraries[linked]) <= usable:
                faults.append(f"error: library {library} links {shown(linked)}, of the same "
                              f"floor ({floor}), whose rooms its rooms may not use")
        reached = reach([library])
        for room in sorted(rooms):
            for used in sorted(house.rooms.get(room, (None, set()))[1] - rooms):
                holders = sorted(n for n in libraries if used in libraries[n])
                if holders and not reached.intersection(holders):
                    faults.append(f"error: room {room} may use room {used}, but its library "
                                  f"{library} does not link {' or '.join(holders)}")
    reached = reach(own)
    for library in sorted(libraries):
        other = floor_of(library)
        if other in house.below[level] and library not in reached:
            faults.append(f"error: floor {floor} may include {shown(library)} of floor "
                          f"{house.floors[other]}, but none of its libraries links it")
    return faults


def check(house, floor, root, files, libraries=None, links=None):
    """The faults of `files`, all on `floor`, and of the links of the
    floor's libraries when they are given, as printable lines."""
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
                elif other < level and other not in house.below[level]:
                    allowed = ", ".join(house.lower_floors(level)) or "none"
                    fault = (f"includes {name}, from floor {house.floors[other]}, which floor "
                             f"{floor} may not include (it may include: {allowed})")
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
    if libraries is not None:
        faults += check_links(house, level, libraries, links or {})
    return faults


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the include root (src/)")
    parser.add_argument("--floor", required=True, help="the floor the files belong to")
    parser.add_argument("--stamp", help="written when the floor keeps the rules")
    parser.add_argument("--house", nargs="+", required=True, help="the floors and rooms")
    parser.add_argument("--files", nargs="*", default=[], help="the floor's sources and headers")
    parser.add_argument("--libraries", nargs="+", required=True,
                        help="the house's libraries and the executable, as NAME=ROOM,ROOM")
    parser.add_argument("--links", nargs="*", default=[],
                        help="the house's libraries each one links, as NAME=LIB,LIB")
    args = parser.parse_args(argv)
    if args.stamp and os.path.exists(args.stamp):
        os.remove(args.stamp)
    try:
        house = House(args.house)
        libraries = parse_pairs(args.libraries, "library")
        links = parse_pairs(args.links, "link list")
    except ValueError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    faults = check(house, args.floor, args.root, args.files, libraries, links)
    if faults:
        for fault in faults:
            print(fault, file=sys.stderr)
        print(f"floors, lowest first: {' < '.join(house.floors)}; a file may include its own "
              "room, the rooms of its floor the house lets it use, and the lower floors its "
              "floor may include, and a floor's libraries link what it may include and nothing "
              "else (src/CMakeLists.txt)", file=sys.stderr)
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
