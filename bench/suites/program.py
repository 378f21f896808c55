#!/usr/bin/env python3
"""The program suite's table: frames a second on the real clock and the gaps
between frames for each driver (the median of the rounds), and the verdict:
paced at 60 frames a second, never faster, and at least 55 reached.
Input: the RESULT lines."""
import statistics
import sys

from results import results


def main():
    groups = {}
    for r in results(sys.argv[1], "program"):
        if "fps" not in r:
            print("%-12s unavailable" % r.get("case"))
            continue
        groups.setdefault(r["case"], []).append(r)
    print("%-12s %7s %8s %10s %10s  %s" % ("driver", "rounds", "fps", "median_ms", "worst_ms", "verdict"))
    for case in sorted(groups):
        rs = groups[case]
        fps = statistics.median(float(r["fps"]) for r in rs)
        med = statistics.median(float(r["median_ms"]) for r in rs)
        worst = max(float(r["worst_ms"]) for r in rs)
        verdict = "ok" if 55.0 <= fps <= 60.5 else ("too fast" if fps > 60.5 else "too slow")
        print("%-12s %7d %8.1f %10.3f %10.3f  %s (target 55 to 60 frames a second)" % (
            case, len(rs), fps, med, worst, verdict))


if __name__ == "__main__":
    main()
