#!/usr/bin/python3
"""Prints the Debian entries of this machine's apt sources, one "URI SUITE"
per line, for the given suite and its -updates and -security companions
(component main only). Scripts that need Debian's archive copy the mirror
the machine already uses instead of naming one."""
import glob
import re
import sys

suite = sys.argv[1]
wanted = {suite, suite + "-updates", suite + "-security"}
entries = []
files = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
for path in files:
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = re.sub(r"\[[^]]*\]", "", line.split("#", 1)[0]).split()
        if len(line) >= 4 and line[0] == "deb":
            entries += [(line[1], s) for s in [line[2]] if "main" in line[3:]]
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" in fields.get("types", []) and fields.get("enabled", ["yes"]) != ["no"] \
                and "main" in fields.get("components", []):
            entries += [(u, s) for u in fields.get("uris", []) for s in fields.get("suites", [])]
for uri, s in dict.fromkeys(entries):
    if s in wanted:
        print(uri.rstrip("/"), s)
