#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and prints one table: what
# the program costs against what Qt itself costs for the same job, each ratio
# measured in the same run as its baseline. See bench/README.md.
#
#   bench/run.sh            # everything, about 8 minutes on 2 cores
#   IDLE_SECONDS=5 bench/run.sh   # shorter idle windows
#
# The start-up profile (instructions by library and by the program's own
# functions) is written to build/bench/startup-profile.md, the callgrind
# files beside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBMI_BUILD_BENCH=ON \
  -DBMI_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target kelvane-bmi bench_startup bench_floor bench_bareform \
  bench_button bench_calc bench_paint_probe bench_lock >&2
bin="$build/bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/config" "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= LC_ALL=C.UTF-8

# Start-up instructions to the first paint, under callgrind. A run without it
# first writes the saved setting and warms the font cache, as any start after
# the first finds them.
instructions() {
  "$bin/$1" >/dev/null 2>&1
  valgrind --tool=callgrind --callgrind-out-file="$build/$1.callgrind" "$bin/$1" >/dev/null 2>&1
  awk '/^(summary|totals):/ {print $2; exit}' "$build/$1.callgrind"
}
# Peak resident memory in kB: the median of three runs.
peak_kb() {
  for _ in 1 2 3; do
    /usr/bin/time -v "$bin/$1" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $NF}'
  done | sort -n | sed -n 2p
}

echo "measuring start-up instructions and peak memory..." >&2
ir_floor=$(instructions bench_floor)
ir_bare=$(instructions bench_bareform)
ir_prog=$(instructions bench_startup)
/usr/bin/python3 "$root/bench/profile.py" "$build/bench_startup.callgrind" \
  "$build/bench_floor.callgrind" >"$build/startup-profile.md"
echo "start-up profile: $build/startup-profile.md" >&2
kb_floor=$(peak_kb bench_floor)
kb_bare=$(peak_kb bench_bareform)
kb_prog=$(peak_kb bench_startup)

echo "measuring the button repaint and the calculations..." >&2
"$bin/bench_button" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/button.json" 2>/dev/null
"$bin/bench_calc" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/calc.json" 2>/dev/null

echo "measuring a unit click's store write beside other copies (about 15 s)..." >&2
"$bin/bench_lock" >"$work/lock.txt"

# The real program on a private X display (Xvfb, openbox), as a user runs it.
(unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CONFIG_HOME XDG_RUNTIME_DIR
 echo "measuring wall times on an X display (about a minute)..." >&2
 /usr/bin/python3 "$root/bench/wall_times.py" --exe "$build/src/kelvane-bmi" \
   --floor "$bin/bench_floor" --probe "$bin/libbench_paint_probe.so" --runs 10 >"$work/wall.txt"
 echo "measuring idle wakeups (about two minutes)..." >&2
 /usr/bin/python3 "$root/bench/idle_wakeups.py" --exe "$build/src/kelvane-bmi" \
   --seconds "${IDLE_SECONDS:-20}" >"$work/idle.txt")

/usr/bin/python3 - "$work" <<PY
import json, sys
work = sys.argv[1]

def medians(name):
    with open(f"{work}/{name}.json") as f:
        rows = json.load(f)["benchmarks"]
    return {r["run_name"]: r["cpu_time"] for r in rows if r.get("aggregate_name") == "median"}

idle = {name: (float(rate), int(ended), float(seconds))
        for name, rate, ended, seconds in (line.split() for line in open(f"{work}/idle.txt"))}
wall = {name: float(ms) for name, ms in (line.split() for line in open(f"{work}/wall.txt"))}
button = medians("button")
lock = {name: (float(median), float(longest), int(clicks), int(per_user))
        for name, median, longest, clicks, per_user in (line.split() for line in open(f"{work}/lock.txt"))}
calc = medians("calc")
ir_floor, ir_bare, ir_prog = $ir_floor, $ir_bare, $ir_prog
kb_floor, kb_bare, kb_prog = $kb_floor, $kb_bare, $kb_prog

rows = []
def row(measure, value, baseline, ratio, goal, met):
    rows.append((measure, value, baseline, ratio, goal, {True: "yes", False: "NO", None: ""}[met]))

r = ir_prog / ir_floor
row("start-up instructions to first paint", f"{ir_prog/1e6:.1f} M", f"{ir_floor/1e6:.1f} M (empty window)",
    f"{r:.2f} x", "<= 1.6 x", r <= 1.6)
row("  reference: Qt's own widgets, same form", f"{ir_bare/1e6:.1f} M", f"{ir_floor/1e6:.1f} M",
    f"{ir_bare/ir_floor:.2f} x", "", None)
d = (kb_prog - kb_floor) / 1024
row("peak memory (max RSS)", f"{kb_prog/1024:.1f} MB", f"{kb_floor/1024:.1f} MB (empty window)",
    f"+{d:.1f} MB", "<= +4 MB", d <= 4)
row("  reference: Qt's own widgets, same form", f"{kb_bare/1024:.1f} MB", f"{kb_floor/1024:.1f} MB",
    f"+{(kb_bare-kb_floor)/1024:.1f} MB", "", None)
p, f = wall["startup-program"], wall["startup-floor"]
row("wall time to first paint, X display (median of 10)", f"{p:.0f} ms", f"{f:.0f} ms (empty window)",
    f"{p/f:.2f} x", "report", None)
row("Enter in the height box to the painted BMI (median of 10)", f"{wall['enter']:.1f} ms", "", "",
    "report", None)
blinking = idle["shown-blinking"][0]
for state, label in (("shown", "idle wakeups, shown (weight box focused)"),
                     ("shown-no-text-focus", "idle wakeups, shown (no text box focused)"),
                     ("minimised", "idle wakeups, minimised to the tray")):
    v, ended, seconds = idle[state]
    note = f" ({ended} Qt worker thread(s) ended)" if ended else ""
    baseline = f"{blinking:.2f} /s (caret blinking)" if state == "shown" else ""
    # At most one wakeup in the whole window.
    row(label, f"{v:.2f} /s{note}", baseline, "", "0 /s", v * seconds <= 1)
base = button["BM_DrawImage"]
for look, limit in (("normal", 3), ("hover", 3), ("pressed", 3), ("disabled", 5)):
    v = button[f"BM_ButtonRepaint/{look}"]
    row(f"button repaint, {look}", f"{v/1000:.2f} us", f"{base/1000:.2f} us (drawImage)",
        f"{v/base:.2f} x", f"<= {limit} x", v / base <= limit)
for name, label in (("BM_Bmi/imperial", "BMI, text to caption (imperial)"),
                    ("BM_Bmi/metric", "BMI, text to caption (metric)"),
                    ("BM_Thr", "THR, text to caption")):
    row(label, f"{calc[name]:.0f} ns", "", "", "", None)

alone = lock["alone"]
for case, label in (("alone", "unit click's store write, no other copy"),
                    ("turns", "  3 copies writing in turns"),
                    ("stopped", "  a copy stopped holding the lock"),
                    ("hung", "  a hung copy holding the lock"),
                    ("relay", "  3 copies keeping the lock 300 ms each")):
    median, longest, clicks, per_user = lock[case]
    note = f", {per_user} per-user" if per_user else ""
    row(f"{label} (median / longest of {clicks}{note})", f"{median:.1f} / {longest:.0f} ms",
        "" if case == "alone" else f"{alone[0]:.1f} / {alone[1]:.0f} ms (no other copy)",
        "" if case == "alone" else f"{median/alone[0]:.1f} x", "report", None)

head = ("measure", "program", "baseline", "ratio", "goal", "met")
widths = [max(len(str(x[i])) for x in rows + [head]) for i in range(len(head))]
line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
print(line(head))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
PY
