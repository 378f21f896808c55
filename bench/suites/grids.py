#!/usr/bin/env python3
"""The grid suite's table: Waves3D frame times against LÖVE's on each grid
size, the plain scene, the engine's own instructions per grid vertex per
frame (callgrind, with the grid less without), and the targets' verdicts:
every grid at most LÖVE's frame time, at most 35 instructions per vertex.
Usage: grids.py RESULTS_FILE"""
import re
import sys

SIZES = ["15x10", "32x24", "100x100"]
TARGETED = set(SIZES)  # at most LÖVE's frame time
MAX_IR_PER_VERTEX = 35.0


def fields(line):
    return dict(kv.split("=", 1) for kv in line.split()[1:] if "=" in kv)


def main():
    results, callgrind = {}, {}
    with open(sys.argv[1]) as f:
        for line in f:
            if line.startswith("RESULT") and "suite=grids" in line:
                r = fields(line)
                results[(r["case"], r["grid"])] = r
            elif line.startswith("CGGRID") and "object_ir=" in line:
                r = fields(line)
                callgrind[r["grid"]] = (int(r["object_ir"]), int(r["frames"]))

    plain = results.get(("plain", "15x10"))
    love_plain = results.get(("love_plain", "15x10"))
    pm = float(plain["median_ms"]) if plain else None
    lpm = float(love_plain["median_ms"]) if love_plain else None
    print("Waves3D over 250 batched sprites, 480x320, ms per frame (median)")
    print("  the scene without a grid: vexel %s ms, love %s ms" % (plain["median_ms"] if plain else "-",
                                                                 love_plain["median_ms"] if love_plain else "-"))
    base = callgrind.get("plain")
    print("%-9s %8s %9s %9s %6s %10s %10s %15s  %s" % ("grid", "vertices", "vexel_ms", "love_ms", "ratio",
                                                      "vexel_+ms", "love_+ms", "Ir/vertex/frame", "target"))
    for g in SIZES:
        e = results.get(("waves3d", g))
        l = results.get(("love", g))
        if not e:
            print("%-9s (no result)" % g)
            continue
        v = int(e["vertices"])
        em = float(e["median_ms"])
        lm = float(l["median_ms"]) if l else None
        ratio = "%.2f" % (em / lm) if lm else "-"
        ir = "-"
        verdicts = []
        if base and g in callgrind:
            with_ir, frames = callgrind[g]
            per = (with_ir - base[0]) / float(v * frames)
            ir = "%.1f" % per
            verdicts.append("Ir %s" % ("met (<= %.0f)" % MAX_IR_PER_VERTEX if per <= MAX_IR_PER_VERTEX
                                       else "MISSED (> %.0f)" % MAX_IR_PER_VERTEX))
        if g in TARGETED and lm:
            verdicts.insert(0, "met (<= love)" if em <= lm else "MISSED (> love)")
        elif g in TARGETED:
            verdicts.insert(0, "no peer")
        verdict = "; ".join(verdicts) or "-"
        extra = "%.3f" % (em - pm) if pm is not None else "-"
        love_extra = "%.3f" % (lm - lpm) if lm and lpm is not None else "-"
        print("%-9s %8d %9.3f %9s %6s %10s %10s %15s  %s" % (g, v, em, "%.3f" % lm if lm else "-", ratio, extra,
                                                          love_extra, ir, verdict))
    print("  +ms: the frame time over the same side's scene without a grid")


if __name__ == "__main__":
    main()
