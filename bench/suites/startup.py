#!/usr/bin/env python3
"""The start-up table and its target: the program's first frame at most 1.2
times as late as the bare program's."""
import sys

from results import results


def main():
    rows = {d.get("case"): d for d in results(sys.argv[1], "startup")}
    print("%-17s %-12s %5s %10s %8s %9s" % ("case", "binary", "runs", "median_ms", "best_ms", "worst_ms"))
    for name in sorted(rows, key=lambda n: (n.startswith("bare"), n)):
        d = rows.get(name)
        if not d or "median_ms" not in d:
            print("%-17s unavailable" % name)
            continue
        print("%-17s %-12s %5s %10s %8s %9s" % (name, d["binary"], d["runs"], d["median_ms"], d["best_ms"],
                                               d["worst_ms"]))
    p, b = rows.get("program", {}), rows.get("bare", {})
    if "median_ms" in p and "median_ms" in b:
        ratio = float(p["median_ms"]) / float(b["median_ms"])
        print()
        print("targets:")
        print("  first presented frame at most 1.2x the bare program's: %.2f  %s" % (
            ratio, "PASS" if ratio <= 1.2 else "MISS"))
        old = rows.get("program_egl_copy", {})
        if "median_ms" in old:
            print("  (through EGL with the copy: %.2f)" % (float(old["median_ms"]) / float(b["median_ms"])))
        glx = rows.get("bare_glx", {})
        if "median_ms" in glx:
            print("  (against the bare program through GLX: %.2f)" % (float(p["median_ms"]) / float(glx["median_ms"])))


if __name__ == "__main__":
    main()
