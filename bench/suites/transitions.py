#!/usr/bin/env python3
"""The transitions suite's table: every effect transition's median and worst
frame at 480x320 and at 1024x768, WavesTiles3D on a 100x100 tiled grid, and
the target's verdict (median frame at 480x320 under 16.7 ms).
Usage: transitions.py RESULTS_FILE"""
import sys

CASES = ["crossfade", "turnofftiles", "splitcols", "splitrows", "fadetr", "fadebl", "fadeup", "fadedown",
         "pageturn", "pageturnback", "radialccw", "radialcw", "wavestiles3d"]
SIZES = ["480x320", "1024x768"]
TARGET_MS = 16.7


def fields(line):
    return dict(kv.split("=", 1) for kv in line.split()[1:] if "=" in kv)


def main():
    results, load = {}, None
    with open(sys.argv[1]) as f:
        for line in f:
            if line.startswith("RESULT") and "suite=transitions" in line:
                r = fields(line)
                results[(r["case"], r["size"])] = r
            elif line.startswith("LOAD"):
                load = line.split(None, 1)[1].strip()
    print("Effect transitions, ms per frame (median / worst), two busy scenes")
    if load:
        print("  load average while running: %s" % load)
    print("  median / worst of every frame of the transitions; enter: the median of their first frames")
    print("%-13s %26s %26s  %s" % ("case", "480x320", "1024x768", "target (480x320 median < %.1f ms)" % TARGET_MS))
    for c in CASES:
        cells = []
        for s in SIZES:
            r = results.get((c, s))
            if r:
                cells.append("%7s / %7s  %8s" % (r["median_ms"], r["worst_ms"], r.get("enter_ms", "-")))
            else:
                cells.append("%26s" % "-")
        small = results.get((c, "480x320"))
        if c == "wavestiles3d":
            verdict = "-"
        elif small:
            verdict = "met" if float(small["median_ms"]) < TARGET_MS else "MISSED"
        else:
            verdict = "no result"
        print("%-13s %s %s  %s" % (c, cells[0], cells[1], verdict))


if __name__ == "__main__":
    main()
