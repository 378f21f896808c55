#!/usr/bin/env python3
"""The game suite's table: CPU a frame of the run on phone-hd, split into
the tick (game, physics, HUD, scheduling) and the drawing (present
excluded), resident memory, instructions a frame, and the target's verdict
(at most 2 ms of CPU a frame, drawing included)."""
import sys

from results import results

TARGET_MS = 2.0


def main():
    rows = results(sys.argv[1], "game")
    runs = [r for r in rows if r.get("case") == "run"]
    grinds = [r for r in rows if r.get("case") == "callgrind"]
    if not runs and not grinds:
        print("game: no results")
        return
    print("%-12s %-10s %7s %9s %9s %9s %10s %8s" % ("rasteriser", "device", "frames", "tick ms", "draw ms",
                                                    "thread ms", "process ms", "RSS MB"))
    for r in runs:
        thread = float(r["cpu_mean_ms"])
        process = float(r["process_cpu_mean_ms"])
        print("%-12s %-10s %7s %9.3f %9.3f %9.3f %10.3f %8s" % (
            r.get("raster", "?"), r["device"], r["frames"], float(r["tick_mean_ms"]), float(r["draw_mean_ms"]),
            thread, process, r["rss_mb"]))
    for g in grinds:
        if "ir" not in g:
            print("callgrind: %s" % g.get("note", "no count"))
            continue
        per = float(g["ir"]) / max(1.0, float(g["frames"]))
        print("callgrind %-6s %s: %.0f instructions a frame (%s frames)" % (g["phase"], g["device"], per, g["frames"]))
    for r in runs:
        thread = float(r["cpu_mean_ms"])
        process = float(r["process_cpu_mean_ms"])
        verdict = "met" if thread <= TARGET_MS else "missed"
        print("target %.1f ms CPU a frame (%s): game's thread %.3f ms %s; whole process %.3f ms %s" % (
            TARGET_MS, r.get("raster", "?"), thread, verdict, process,
            "met" if process <= TARGET_MS else "missed"))


if __name__ == "__main__":
    main()
