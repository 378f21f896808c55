#!/usr/bin/env python3
"""The effects suite's table: the render texture with and without read-back
beside LÖVE's canvas, each side's empty frame, the motion streaks, and the
targets' verdicts. A figure is the median of the rounds' medians; "own" is a
case's time less its side's empty frame. Input: the RESULT lines."""
import statistics
import sys

from results import results


def main():
    groups = {}
    for r in results(sys.argv[1], "effects"):
        if "median_ms" not in r:
            print("%-10s n=%s unavailable" % (r.get("case"), r.get("n")))
            continue
        key = (r["case"], r.get("readback", "-"), r.get("batch", "-"))
        groups.setdefault(key, []).append(float(r["median_ms"]))
    med = {k: statistics.median(v) for k, v in groups.items()}
    floor = {"rt": med.get(("empty", "-", "-")), "love_rt": med.get(("love_empty", "0", "-"))}

    print("%-11s %8s %6s %7s %10s %8s %8s %9s" % ("case", "readback", "batch", "rounds", "median_ms", "own_ms",
                                                  "x love", "own x love"))
    for key in sorted(med):
        case, rb, batch = key
        own = ""
        if case in floor and floor[case] is not None:
            own = "%.3f" % (med[key] - floor[case])
        ratio = own_ratio = ""
        peer = med.get(("love_rt", rb, "-"))
        if case == "rt" and peer:
            ratio = "%.2f" % (med[key] / peer)
            if floor["rt"] is not None and floor["love_rt"] is not None and peer > floor["love_rt"]:
                own_ratio = "%.2f" % ((med[key] - floor["rt"]) / (peer - floor["love_rt"]))
        print("%-11s %8s %6s %7d %10.3f %8s %8s %9s" % (case, rb, batch, len(groups[key]), med[key], own, ratio,
                                                         own_ratio))
    print("(own: the case's frame less its side's empty frame, the fixed cost of clearing and presenting)")
    print()
    print("targets:")
    for rb in ("0", "1"):
        peer = med.get(("love_rt", rb, "-"))
        for batch in ("0", "1"):
            ours = med.get(("rt", rb, batch))
            if ours is None:
                continue
            what = "render texture, 100 sprites%s, read-back %s, at most LOVE" % (
                " batched" if batch == "1" else "", "on" if rb == "1" else "off")
            if peer:
                print("  %s: %.2f  %s" % (what, ours / peer, "PASS" if ours <= peer else "MISS"))
            else:
                print("  %s: no LOVE figure to compare" % what)


if __name__ == "__main__":
    main()
