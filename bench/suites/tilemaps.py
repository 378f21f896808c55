#!/usr/bin/env python3
"""The tile-map suite's table: the engine's scrolled 100 x 100 layer beside
LÖVE's static sprite batch of the same tiles, the map's load times, and the
targets' verdicts (a frame no slower than LÖVE's, a load under 50 ms).

    python3 bench/suites/tilemaps.py RESULTS_FILE
"""
import sys

from results import results

LOAD_TARGET_MS = 50.0


def parse(path):
    """The last row of each case."""
    return {d.get("case", "?"): d for d in results(path, "tilemaps")}


def ms(row, key="median_ms"):
    try:
        return float(row[key])
    except (KeyError, TypeError, ValueError):
        return None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    rows = parse(sys.argv[1])
    if not rows:
        print("tilemaps: no results")
        return 0
    print("%-12s %8s %10s %10s %8s" % ("case", "tiles", "median_ms", "worst_ms", "first_ms"))
    for name in ("scroll", "empty", "love-scroll", "love-empty", "load-plain", "load-gzip"):
        row = rows.get(name)
        if not row:
            continue
        first = row.get("first_ms", "")
        print("%-12s %8s %10s %10s %8s" % (name, row.get("tiles", ""), row.get("median_ms", ""),
                                          row.get("worst_ms", ""), first))
    scroll, love = ms(rows.get("scroll", {})), ms(rows.get("love-scroll", {}))
    if scroll is not None and love is not None:
        verdict = "met" if scroll <= love else "missed"
        print("frame: %.3f ms against LÖVE's %.3f ms (ratio %.2f): target %s" % (scroll, love, scroll / love, verdict))
    elif scroll is not None:
        print("frame: %.3f ms; LÖVE did not run" % scroll)
    empty, loveEmpty = ms(rows.get("empty", {})), ms(rows.get("love-empty", {}))
    if None not in (scroll, empty, love, loveEmpty):
        print("the tiles alone (a frame less an empty one): %.3f ms against LÖVE's %.3f ms" %
              (scroll - empty, love - loveEmpty))
    for name in ("load-plain", "load-gzip"):
        t = ms(rows.get(name, {}))
        if t is not None:
            print("%s: %.3f ms: target (under %.0f ms) %s" % (name, t, LOAD_TARGET_MS,
                                                            "met" if t < LOAD_TARGET_MS else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
