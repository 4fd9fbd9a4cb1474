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
# A fourth above them may include only the lowest, a fifth none of them.
HOUSE = ("low: low  middle: middle/x middle/y  "
         "high: high/a high/b=high/a  side:low side  lone:- lone").split()

# Its libraries, the rooms each holds and what each links: every floor
# reaches each library below it, the top one the lowest through the middle.
LIBRARIES = {"liblow": ["low"], "libx": ["middle/x"], "liby": ["middle/y"],
             "libhigh": ["high/a", "high/b"], "libside": ["side"], "liblone": ["lone"]}
LINKS = {"liblow": [], "libx": ["liblow"], "liby": ["liblow"], "libhigh": ["libx", "liby"],
         "libside": ["liblow"], "liblone": []}

# Headers every case has; each case adds the file under test.
BASE = {
    "low/Low.h": "",
    "middle/x/X.h": '#include "low/Low.h"\n',
    "middle/y/Y.h": "",
    "high/a/A.h": "",
    "high/b/B.h": '#include "high/a/A.h"\n',
    "side/S.h": '#include "low/Low.h"\n',
    "lone/L.h": "",
}


def case(floor, path, text, *expected, also=(), libraries=None, links=None):
    """Checking `path` (with `text`), and the files `also`, on `floor`, with
    the house's libraries and links (changed by `libraries` and `links`),
    gives faults containing each of `expected`, in order; none expected means
    it passes."""
    return (floor, [path, *also], text, expected,
            {**LIBRARIES, **(libraries or {})}, {**LINKS, **(links or {})})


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
    "a floor that names the floors it may include may include those":
        case("side", "side/S.cpp", '#include "side/S.h"\n#include "low/Low.h"\n'),
    "and no other floor below it":
        case("side", "side/S.cpp", '#include "low/Low.h"\n#include "high/a/A.h"\n',
             "src/side/S.cpp:2: error: includes high/a/A.h, from floor high, which floor side "
             "may not include (it may include: low)"),
    "a floor that may include no floor below links none and passes":
        case("lone", "lone/L.cpp", '#include "lone/L.h"\n#include <QString>\n'),
    "it may include not even the lowest":
        case("lone", "lone/L.cpp", '#include "low/Low.h"\n',
             "src/lone/L.cpp:1: error: includes low/Low.h, from floor low, which floor lone "
             "may not include (it may include: none)"),
    "nor link it":
        case("lone", "lone/L.cpp", "",
             "error: library liblone links liblow (room low), of floor low, which floor lone "
             "may not include", links={"liblone": ["liblow"]}),
    "a link to a floor below that the floor may not include is refused":
        case("side", "side/S.cpp", "",
             "error: library libside links libx (room middle/x), of floor middle, which floor "
             "side may not include", links={"libside": ["liblow", "libx"]}),
    "a lower library the floor may include but does not link is refused":
        case("high", "high/a/A.cpp", "",
             "error: floor high may include liby (room middle/y) of floor middle, but none of "
             "its libraries links it", links={"libhigh": ["libx"]}),
    "a floor below that links nothing leaves the lowest one out":
        case("middle", "middle/x/X.cpp", "",
             "error: floor middle may include liblow (room low) of floor low, but none of its "
             "libraries links it", links={"libx": [], "liby": []}),
    "one library of the floor linking it is enough for the floor":
        case("middle", "middle/x/X.cpp", "", links={"libx": []}),
    "a link to a higher floor is refused":
        case("low", "low/Low.cpp", "",
             "error: library liblow links libx (room middle/x), which is on a higher floor "
             "(middle)", links={"liblow": ["libx"]}),
    "a link within the floor that the house does not allow is refused":
        case("middle", "middle/y/Y.cpp", "",
             "error: library liby links libx (room middle/x), of the same floor (middle), whose "
             "rooms its rooms may not use", links={"liby": ["liblow", "libx"]}),
    "a link to no library of the house is refused":
        case("low", "low/Low.cpp", "",
             "error: library liblow links libattic, which is no library of the house",
             links={"liblow": ["libattic"]}),
    "a use of a room of the floor held in another library needs that library linked":
        case("high", "high/b/B.cpp", '#include "high/a/A.h"\n',
             "error: room high/b may use room high/a, but its library libb does not link liba",
             libraries={"libhigh": [], "liba": ["high/a"], "libb": ["high/b"]},
             links={"libhigh": [], "liba": ["libx", "liby"], "libb": ["libx", "liby"]}),
    "that use passes once linked, and the link it needs is allowed":
        case("high", "high/b/B.cpp", '#include "high/a/A.h"\n',
             libraries={"libhigh": [], "liba": ["high/a"], "libb": ["high/b"]},
             links={"libhigh": [], "liba": ["libx", "liby"], "libb": ["liba"]}),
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

    def run_check(self, root, floor, paths, stamp=None, libraries=LIBRARIES, links=LINKS):
        argv = ["--root", root, "--floor", floor, "--house", *HOUSE,
                "--libraries", *(f"{n}={','.join(r)}" for n, r in libraries.items()),
                "--links", *(f"{n}={','.join(l)}" for n, l in links.items()),
                "--files", *(os.path.join(root, p) for p in paths)]
        if stamp:
            argv += ["--stamp", stamp]
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = check_floors.main(argv)
        return status, errors.getvalue()

    def test_cases(self):
        for name, (floor, paths, text, expected, libraries, links) in CASES.items():
            with self.subTest(name):
                _, root = self.house({**BASE, **EXTRA, paths[0]: text})
                status, errors = self.run_check(root, floor, paths, None, libraries, links)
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
                self.assertIn("floors, lowest first: low < middle < high < side < lone", errors)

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

    def test_library_words_that_cannot_be_read_are_refused(self):
        for words, message in [
            (["liblow"], "'liblow' is not NAME=A,B"),
            (["=low"], "'=low' is not NAME=A,B"),
            (["liblow=low", "liblow=high/a"], "'liblow' is listed twice"),
        ]:
            with self.subTest(words=words):
                with self.assertRaisesRegex(ValueError, message):
                    check_floors.parse_pairs(words, "library")
        _, root = self.house(BASE)
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = check_floors.main(["--root", root, "--floor", "low", "--house", *HOUSE,
                                        "--libraries", "liblow", "--files"])
        self.assertEqual((status, errors.getvalue()),
                         (1, "error: library 'liblow' is not NAME=A,B\n"))

    def test_a_house_that_contradicts_itself_is_refused(self):
        for words, message in [
            (["room", "low:"], "comes before any floor"),
            (["low:", "a", "a"], "listed twice"),
            (["low:", "a", "high:", "b=a"], "no room of its floor"),
            (["low:", "a", "high:low,attic", "b"], "'high' may include 'attic', which is no "
             "floor below it"),
            (["low:high", "a", "high:", "b"], "'low' may include 'high', which is no floor "
             "below it"),
        ]:
            with self.subTest(words=words):
                with self.assertRaisesRegex(ValueError, message):
                    check_floors.House(words)


if __name__ == "__main__":
    unittest.main()
