"""The Windows program under Wine, for its end-to-end tests.

A WineSession is the Linux harness's session (Xvfb, openbox, trayer, the
stand-in xdg-open that records URLs; tests/e2e/harness.py) with a Wine prefix
of its own, made afresh for the session and removed with it. Wine's windows
are ordinary X windows, so xdotool drives them; what they show is read from
the screen with tesseract, as a person reads it, since Wine offers no
accessibility bus.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from harness import ScenarioFailure, wait_for  # noqa: E402,F401


def find_wine():
    """Debian's wine64 loader (not on PATH), or BMI_WINE, or a wine on PATH."""
    for candidate in (os.environ.get("BMI_WINE"), "/usr/lib/wine/wine64",
                      shutil.which("wine64"), shutil.which("wine")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise ScenarioFailure("no Wine found (install wine64)")


WINE = find_wine()
WINESERVER = os.path.join(os.path.dirname(WINE), "wineserver")
if not os.access(WINESERVER, os.X_OK):
    WINESERVER = shutil.which("wineserver") or WINESERVER

DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"

def make_prefix(env):
    """Makes the Wine prefix env["WINEPREFIX"] names: Wine's first start.
    Its faces are Wine's own (fonts-wine: Tahoma and MS Sans Serif, no
    Verdana), as a person's Wine has them: the program chooses its stand-ins
    itself."""
    def wine(*args):
        r = subprocess.run([WINE, *args], env=env, capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            raise ScenarioFailure(f"wine {' '.join(args)} failed ({r.returncode}): "
                                  f"{r.stderr.strip()[-500:]}")
    wine("wineboot", "--init")
    subprocess.run([WINESERVER, "-w"], env=env, timeout=300)


class WineSession(harness.Session):
    """A harness session whose program is a Windows program run by Wine."""

    def _start(self):
        super()._start()
        self.prefix = os.path.join(self.tmp, "wine-prefix")
        self.env.pop("QT_QPA_PLATFORM", None)  # the Linux program's platform
        self.env.update({
            "WINEPREFIX": self.prefix,
            "WINEDEBUG": "-all",
            # No Mono or Gecko installer is offered for the new prefix, and
            # Wine makes no desktop menu entries of the Start-menu entries
            # an installer makes (nor records them in the registry).
            "WINEDLLOVERRIDES": DLL_OVERRIDES,
        })
        make_prefix(self.env)

    def wine(self, *args, timeout=180, check=True):
        """Runs a Wine program to its end; returns its completed process."""
        r = subprocess.run([WINE, *args], env=self.env, capture_output=True, text=True,
                           timeout=timeout)
        if check and r.returncode != 0:
            raise ScenarioFailure(f"wine {' '.join(args)} failed ({r.returncode}): "
                                  f"{r.stderr.strip()[-500:]}")
        return r

    def wait_wineserver(self):
        """Waits until every process of the prefix has ended."""
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=180)

    def close(self):
        if getattr(self, "prefix", None) and os.path.isdir(self.prefix):
            subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True)
        super().close()

    # -- the program ------------------------------------------------------------
    def start_app(self, extra_env=None, title=harness.MAIN_TITLE):
        env = dict(self.env)
        env.update(extra_env or {})
        self.app = self._spawn([WINE, self.exe], env=env,
                               stderr=open(os.path.join(self.tmp, "app.err"), "w"))
        self.main_window = self.find_window(title, timeout=90)
        self.activate(self.main_window)
        return self.app

    def reg_query(self, key, value, view=32):
        """The data of a registry value as `reg query` prints it, in the
        registry's 32- or 64-bit view, or None when there is no such key or
        value: reg then says it was unable to find it (Wine's reg on its
        standard output, "reg: Unable to find the specified registry key" or
        "... value", exit status 1; Windows' on its error output, "ERROR: The
        system was unable to find the specified registry key or value.").
        Any other failure raises: a query that could not be made says nothing
        of whether the value is there."""
        r = self.wine("reg", "query", key, "/v", value, f"/reg:{view}", check=False)
        said = f"{r.stdout}\n{r.stderr}".strip()
        if r.returncode != 0:
            if "unable to find" in said.lower():
                return None
            raise ScenarioFailure(f"reg query {key} /v {value} /reg:{view} failed "
                                  f"({r.returncode}): {said[-500:]}")
        for line in r.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) >= 2 and parts[0] == value and parts[1].startswith("REG_"):
                return parts[2].strip() if len(parts) == 3 else ""
        raise ScenarioFailure(f"reg query {key} /v {value} /reg:{view} succeeded but printed "
                              f"no value {value!r}: {said[-500:]}")

    def run_command_line(self, command, wait=True, timeout=300):
        """Runs a command line as Windows keeps it (an uninstaller's
        registered one, quotes and all) through cmd, as a package manager
        does. Handed to cmd as one argument from here its quotes would arrive
        escaped; a batch file in drive C: passes it on as written. Returns the
        exit status, or with wait=False the started process."""
        self._batches = getattr(self, "_batches", 0) + 1
        name = f"command{self._batches}.bat"
        with open(os.path.join(self.prefix, "drive_c", name), "w", newline="\r\n") as f:
            f.write(f"@{command}\n")
        argv = [WINE, "cmd", "/c", f"C:\\{name}"]
        if not wait:
            return self._spawn(argv)
        return subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout).returncode

    def registry_values(self, hive):
        """The keys and values of one of the prefix's registry files
        ("system.reg" is HKEY_LOCAL_MACHINE, "user.reg" HKEY_CURRENT_USER), as
        a set of (key, value line) pairs, a key alone as (key, ""); without
        the times Wine keeps with each key. Waits for the server to write
        them out first."""
        self.wait_wineserver()
        found, key, value = set(), None, ""
        with open(os.path.join(self.prefix, hive), encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if value:  # a value continued over lines ends its lines with "\"
                    value += line.strip()
                elif line.startswith("["):
                    key = line[:line.index("]") + 1]
                    found.add((key, ""))
                    continue
                elif key is None or not line or line.startswith("#"):
                    continue
                else:
                    value = line
                if value.endswith("\\"):
                    value = value[:-1]
                else:
                    found.add((key, value))
                    value = ""
        return found

    # -- reading the screen -------------------------------------------------------
    def window_rect(self, wid):
        """The window's client area on the screen: x, y, width, height."""
        out = subprocess.run(["xwininfo", "-id", wid], env=self.env, capture_output=True,
                             text=True).stdout
        get = {k: int(re.search(rf"{k}:\s+(-?\d+)", out).group(1))
               for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return (get["Absolute upper-left X"], get["Absolute upper-left Y"], get["Width"],
                get["Height"])

    def words(self, wid, scale=4):
        """The words tesseract reads in the window, each with the centre of
        its box on the screen: [(text, x, y)]."""
        x0, y0, w, h = self.window_rect(wid)
        with tempfile.TemporaryDirectory(dir=self.tmp) as d:
            shot = os.path.join(d, "shot.png")
            subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x0}+{y0}",
                            "+repage", "-colorspace", "Gray", "-resize", f"{scale * 100}%", shot],
                           env=self.env, check=True, capture_output=True)
            tsv = subprocess.run(["tesseract", shot, "stdout", "--psm", "11", "tsv"],
                                 capture_output=True, text=True, check=True).stdout
        words = []
        for line in tsv.splitlines()[1:]:
            cols = line.split("\t")
            if len(cols) == 12 and cols[11].strip():
                left, top, width, height = (int(c) for c in cols[6:10])
                words.append((cols[11].strip(), x0 + (left + width // 2) // scale,
                              y0 + (top + height // 2) // scale))
        return words

    def text(self, wid):
        """The window's words as one line of text, in reading order."""
        return " ".join(w for w, _, _ in self.words(wid))

    def word_at(self, wid, word):
        """The screen position of the first word read as `word`."""
        for text, x, y in self.words(wid):
            if text == word:
                return x, y
        return None

    def wait_text(self, wid, needle, what, timeout=30):
        """Waits until the window shows `needle`; returns what it read."""
        seen = [""]

        def read():
            seen[0] = self.text(wid)
            return seen[0] if needle in seen[0] else None
        try:
            return wait_for(read, f"{what}: {needle!r} on the screen", timeout=timeout,
                            interval=0.5)
        except ScenarioFailure as failure:
            raise ScenarioFailure(f"{failure}; last read: {seen[0]!r}") from None


if __name__ == "__main__" and sys.argv[1:2] == ["make-prefix"]:
    # wine.py make-prefix: makes the prefix WINEPREFIX names, for test
    # programs that run under Wine on their own (the cross build's CTest).
    make_prefix({**os.environ, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": DLL_OVERRIDES})
