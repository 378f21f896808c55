#!/usr/bin/env python3
"""Prints the bench results as one table, with the ratios to the floor and
to the peer, and the targets' verdicts. Input: the RESULT/CGLINE lines."""
import sys


def parse(path):
    rows, cg = [], []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("CGLINE"):
                cg.append(line[7:])
                continue
            if not line.startswith("RESULT"):
                continue
            d = {}
            for item in line.split()[1:]:
                k, _, v = item.partition("=")
                d[k] = v
            rows.append(d)
    return rows, cg


def main():
    rows, cg = parse(sys.argv[1])
    floor = {(r["n"], r["texels"]): float(r["median_ms"]) for r in rows if r.get("case") == "floor" and "median_ms" in r}
    love = {(r["n"], r["texels"]): float(r["median_ms"]) for r in rows if r.get("case") == "love" and "median_ms" in r}
    # The plain-GL floor alone in its process: its bytes per quad carry the
    # quads' arrays and the GL driver's share, as the engine's case does.
    floormem = {(r["n"], r["texels"]): float(r["bytes_per_sprite"]) for r in rows
                if r.get("case") == "floor_alone" and "bytes_per_sprite" in r}
    rows_shown = [r for r in rows if r.get("case") != "floor_alone"]
    hdr = "%-8s %6s %6s %6s %10s %10s %8s %10s %10s %9s %9s" % (
        "case", "n", "texels", "frames", "median_ms", "worst_ms", "fps", "bytes/spr", "engine B", "x floor", "x love")
    print(hdr)
    print("-" * len(hdr))
    for r in rows_shown:
        if "median_ms" not in r:
            print("%-8s %6s %6s  unavailable" % (r.get("case"), r.get("n"), r.get("texels")))
            continue
        key = (r["n"], r["texels"])
        med = float(r["median_ms"])
        xf = "%.2f" % (med / floor[key]) if key in floor and r["case"] != "floor" else ""
        xl = "%.2f" % (med / love[key]) if key in love and r["case"] != "love" else ""
        # The label is one node: its figure is its whole growth.
        mem = r["bytes_per_sprite"] if r["case"] != "floor" or r["bytes_per_sprite"] != "0" else ""
        if r["case"] == "floor" and key in floormem:
            mem = "%.0f" % floormem[key]
        own = ""
        if r["case"] == "batch" and key in floormem:
            own = "%.0f" % (float(r["bytes_per_sprite"]) - floormem[key])
        print("%-8s %6s %6s %6s %10.3f %10.3f %8s %10s %10s %9s %9s" % (
            r["case"], r["n"], r["texels"], r["frames"], med, float(r["worst_ms"]), r["fps"], mem, own, xf, xl))
    if cg:
        print()
        print("callgrind, batch 10000 x 1x1, 10 frames (instructions of the engine's functions; per sprite per frame):")
        for line in cg:
            print("  " + line)

    print("(bytes/spr: resident growth over the case's sprites; for the label, its whole growth; for the floor,")
    print(" its growth per quad alone in a process. engine B: a batched sprite's bytes less the floor's per quad,")
    print(" which holds the same quads and the same GL driver cost: the engine's own share)")
    print()
    print("targets:")
    for r in rows:
        if r.get("case") != "batch" or "median_ms" not in r:
            continue
        key = (r["n"], r["texels"])
        if r["n"] in ("10000", "50000") and key in floor:
            ratio = float(r["median_ms"]) / floor[key]
            print("  batch %s x %sx%s within 1.15x floor: %.2f  %s" % (
                r["n"], r["texels"], r["texels"], ratio, "PASS" if ratio <= 1.15 else "MISS"))
        if r["texels"] == "32" and key in love:
            ratio = float(r["median_ms"]) / love[key]
            print("  batch %s x 32x32 at most LOVE: %.2f  %s" % (r["n"], ratio, "PASS" if ratio <= 1.0 else "MISS"))
        if r["n"] in ("10000", "50000"):
            b = float(r["bytes_per_sprite"])
            own = ""
            if key in floormem:
                own = " (engine's own share %.0f, the GL floor's %.0f)" % (b - floormem[key], floormem[key])
            print("  batch %s x %sx%s at most 600 bytes/sprite: %.0f  %s%s" % (
                r["n"], r["texels"], r["texels"], b, "PASS" if b <= 600 else "MISS", own))
    for line in cg:
        if line.startswith("total_ir="):
            per = float(line.split("per_unit=")[1])
            print("  engine instructions per batched sprite per frame at most 400: %.1f  %s" % (
                per, "PASS" if per <= 400 else "MISS"))


if __name__ == "__main__":
    main()
