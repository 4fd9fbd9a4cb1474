"""tools/check_floors.py over small houses made for each case: what it lets
through, what it refuses and how it says so, and its stamp."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_floors  # noqa: E402

# Three floors; on the top one, "high/b" may use "high/a" but not the reverse.
HOUSE = ("low: low  middle: middle/x middle/y  "
         "high: high/a high/b=high/a").split()

# Headers every case has; each case adds the file under test.
BASE = {
    "low/Low.h": "",
    "middle/x/X.h": '#include "low/Low.h"\n',
    "middle/y/Y.h": "",
    "high/a/A.h": "",
    "high/b/B.h": '#include "high/a/A.h"\n',
}


def case(floor, path, text, *expected, also=()):
    """Checking `path` (with `text`), and the files `also`, on `floor` gives
    faults containing each of `expected`, in order; none expected means it
    passes."""
    return floor, [path, *also], text, expected


CASES = {
    "a lower floor, the own room and toolkit headers pass":
        case("high", "high/a/A.cpp",
             '#include "high/a/A.h"\n#include "middle/x/X.h"\n#include "low/Low.h"\n'
             "#include <QString>\n#include \"Version.h\"\n"),
    "a room of the same floor that the house allows passes":
        case("high", "high/b/B.cpp", '#include "high/a/A.h"\n'),
    "a neighbour beside the file, named without its folder, is its own room":
        case("middle", "middle/x/X.cpp", '#include "X.h"\n'),
    "an include written out of use is no include":
        case("low", "low/Low.cpp", '// #include "high/a/A.h"\n'),
    "a higher floor is refused, with file, line and floor":
        case("middle", "middle/x/X.cpp", '#include "low/Low.h"\n#include "high/b/B.h"\n',
             "src/middle/x/X.cpp:2: error: includes high/b/B.h, which is on a higher floor (high)"),
    "two floors up is as wrong as one":
        case("low", "low/Low.cpp", '#include "high/a/A.h"\n',
             "includes high/a/A.h, which is on a higher floor (high)"),
    "angle brackets do not get round the floors":
        case("low", "low/Low.cpp", "#include <middle/y/Y.h>\n",
             "includes middle/y/Y.h, which is on a higher floor (middle)"),
    "a room of the same floor that the house does not allow is refused":
        case("middle", "middle/y/Y.cpp", '#include "middle/x/X.h"\n',
             "src/middle/y/Y.cpp:1: error: includes middle/x/X.h, from room middle/x of the "
             "same floor (middle), which room middle/y may not use (it may use: none)"),
    "an allowed use does not run backwards":
        case("high", "high/a/A.cpp", '#include "high/b/B.h"\n',
             "which room high/a may not use"),
    "a header in no room of the house is refused":
        case("low", "low/Low.cpp", '#include "attic/Box.h"\n',
             "includes attic/Box.h, which lies in no room of the house"),
    "a file built into a floor it does not lie on is refused":
        case("low", "middle/x/Extra.cpp", "",
             "src/middle/x/Extra.cpp: error: built into floor low, but its folder middle/x "
             "is no room of that floor"),
    "an include cycle is refused, once, with its files":
        case("high", "high/a/A.h", '#include "high/a/C.h"\n',
             "include cycle: high/a/A.h -> high/a/C.h -> high/a/A.h", also=["high/a/C.h"]),
}

# A header in no room, one that closes a cycle, and one at the root with the
# name of a neighbour (the compiler takes the neighbour).
EXTRA = {"attic/Box.h": "", "high/a/C.h": '#include "high/a/A.h"\n', "X.h": ""}


class CheckFloorsTest(unittest.TestCase):
    def house(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = os.path.join(folder.name, "src")
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return folder.name, root

    def run_check(self, root, floor, paths, stamp=None):
        argv = ["--root", root, "--floor", floor, "--house", *HOUSE,
                "--files", *(os.path.join(root, p) for p in paths)]
        if stamp:
            argv += ["--stamp", stamp]
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = check_floors.main(argv)
        return status, errors.getvalue()

    def test_cases(self):
        for name, (floor, paths, text, expected) in CASES.items():
            with self.subTest(name):
                _, root = self.house({**BASE, **EXTRA, paths[0]: text})
                status, errors = self.run_check(root, floor, paths)
                if not expected:
                    self.assertEqual((status, errors), (0, ""))
                    continue
                self.assertEqual(status, 1, errors)
                at = 0
                for fragment in expected:
                    found = errors.find(fragment, at)
                    self.assertGreaterEqual(found, 0, f"{fragment!r} not in:\n{errors}")
                    at = found + len(fragment)
                self.assertEqual(errors.count("error:"), len(expected), errors)
                self.assertIn("floors, lowest first: low < middle < high", errors)

    def test_the_stamp_is_written_on_success_and_removed_on_failure(self):
        top, root = self.house(BASE)
        # In a folder not made yet, as Make leaves it.
        stamp = os.path.join(top, "floors", "middle.stamp")
        self.assertEqual(self.run_check(root, "middle", ["middle/x/X.h"], stamp)[0], 0)
        self.assertTrue(os.path.exists(stamp))
        with open(os.path.join(root, "middle/x/X.h"), "a", encoding="utf-8") as out:
            out.write('#include "high/a/A.h"\n')
        self.assertEqual(self.run_check(root, "middle", ["middle/x/X.h"], stamp)[0], 1)
        self.assertFalse(os.path.exists(stamp))

    def test_a_house_that_contradicts_itself_is_refused(self):
        for words, message in [
            (["room", "low:"], "comes before any floor"),
            (["low:", "a", "a"], "listed twice"),
            (["low:", "a", "high:", "b=a"], "no room of its floor"),
        ]:
            with self.subTest(words=words):
                with self.assertRaisesRegex(ValueError, message):
                    check_floors.House(words)


if __name__ == "__main__":
    unittest.main()
