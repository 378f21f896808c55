#!/usr/bin/env python3
"""Prints the particle suite's table from the RESULT lines: the update and
draw of each renderer beside LÖVE's particle system, the ratios of whole
frames, and the targets' verdicts (points and quads at most LÖVE's frame
time, the update of 10,000 particles at most 1 ms).

Each figure is the median of the suite's rounds. "net" sets the particles'
own share beside LÖVE's: the frame less the view's frame without particles
("none"), over LÖVE's frame less its frame with a single particle."""
import sys

from results import results


def parse(path):
    """One row per case, n and px: the round whose frame time is the median."""
    rounds = {}
    for d in results(path, "particles"):
        if "median_ms" in d:
            rounds.setdefault((d["case"], d["n"], d["px"]), []).append(d)
    rows = []
    for runs in rounds.values():
        runs.sort(key=lambda d: float(d["median_ms"]))
        row = dict(runs[len(runs) // 2])
        row["rounds"] = str(len(runs))
        rows.append(row)
    return rows


def main():
    rows = parse(sys.argv[1])
    love = {(r["n"], r["px"]): float(r["median_ms"]) for r in rows if r.get("case") == "love" and r["n"] != "1"}
    love_empty = [float(r["median_ms"]) for r in rows if r.get("case") == "love" and r["n"] == "1"]
    none = {(r["n"], r["px"]): float(r["median_ms"]) for r in rows if r.get("case") == "none"}
    hdr = "%-6s %6s %4s %6s %10s %10s %10s %10s %7s %7s  %s" % (
        "case", "n", "px", "live", "update_ms", "draw_ms", "frame_ms", "love_ms", "x love", "net", "verdict")
    print(hdr)
    print("-" * len(hdr))
    failed = 0
    for r in sorted(rows, key=lambda r: (int(r["n"]), int(r["px"]), r["case"])):
        if r["case"] == "love" and r["n"] == "1":
            continue
        key = (r["n"], r["px"])
        frame = float(r["median_ms"])
        measured = r["case"] in ("quad", "point")
        ratio = frame / love[key] if measured and key in love else None
        net = ""
        if measured and key in love and key in none and love_empty:
            net = "%.2f" % ((frame - none[key]) / max(love[key] - love_empty[0], 1e-6))
        verdicts = []
        if r["case"] == "none":
            verdicts.append("the view alone")
        if ratio is not None:
            limit = 1.0
            verdicts.append("%s <= %.1fx love" % ("ok" if ratio <= limit else "MISSED", limit))
            failed += ratio > limit
        if measured and r["n"] == "10000":
            ok = float(r["update_ms"]) <= 1.0
            verdicts.append("update %s 1 ms" % ("<=" if ok else "MISSED >"))
            failed += not ok
        print("%-6s %6s %4s %6s %10s %10s %10.3f %10s %7s %7s  %s" % (
            r["case"], r["n"], r["px"], r.get("live", ""), r["update_ms"], r["draw_ms"], frame,
            "%.3f" % love[key] if key in love else "-", "%.2f" % ratio if ratio is not None else "", net,
            "; ".join(verdicts)))
    if love_empty:
        print("LÖVE with one particle: %.3f ms a frame" % love_empty[0])
    if not love:
        print("(no LÖVE figures: the peer did not run)")
    if rows:
        print("rounds: %s" % max(r["rounds"] for r in rows))
    print("targets missed: %d" % failed)


if __name__ == "__main__":
    main()
