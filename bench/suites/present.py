#!/usr/bin/env python3
"""The present table: for each window size and way of presenting, the
median over the runs of each step (each step of a profiled frame timed to
a glFinish of its own) and of the unprofiled frame time."""
import statistics
import sys

STEPS = ("cpu_ms", "wait_ms", "copy_ms", "switch_ms", "draw_ms", "swap_ms", "after_ms", "profiled_ms", "median_ms")


def main():
    groups, order, loads = {}, [], []
    with open(sys.argv[1]) as f:
        for line in f:
            if line.startswith("LOADAVG") and "when=present" in line:
                loads.append(float(line.split("load1=")[1].split()[0]))
            if not line.startswith("RESULT suite=present ") or "median_ms" not in line:
                continue
            d = dict(item.partition("=")[::2] for item in line.split()[1:])
            key = (int(d["w"]), int(d["h"]), d["case"])
            if key not in groups:
                groups[key] = []
                order.append(key)
            groups[key].append(d)
    if not order:
        print("no present figures")
        return
    print("%-9s %-18s %4s" % ("window", "api-path", "runs") + "".join("%10s" % s.replace("_ms", "") for s in STEPS))
    for key in sorted(order):
        rs = groups[key]
        meds = [statistics.median(float(r[s]) for r in rs) for s in STEPS]
        print("%-9s %-18s %4d" % ("%dx%d" % key[:2], key[2], len(rs)) + "".join("%10.3f" % m for m in meds))
    print("(ms, medians. cpu: the director's frame up to the present; wait: the rasteriser finishing the frame's")
    print(" drawing; copy: the render buffer into a texture; switch: making the presenting context current and back;")
    print(" draw: that texture over the window; swap: the swap; after: what was left to finish after it; profiled:")
    print(" their sum; median: the frame time without the profile's waits, to the end of glFinish.)")
    if loads:
        print("load average (1 min) before the sizes: %s" % " ".join("%.2f" % l for l in loads))


if __name__ == "__main__":
    main()
