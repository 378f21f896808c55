#!/usr/bin/env python3
"""The sprite suite's table, with the ratios to the floor and to the peer,
and the targets' verdicts. Input: the RESULT/CGLINE/LOADAVG
lines. Cases run more than once (--repeat) show their medians."""
import statistics
import sys


def fields(line):
    d = {}
    for item in line.split()[1:]:
        k, _, v = item.partition("=")
        d[k] = v
    return d


def parse(path):
    rows, cg, loads = [], [], []
    load_now = None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("CGLINE"):
                cg.append(line[7:])
            elif line.startswith("LOADAVG"):
                d = fields(line)
                loads.append(d)
                load_now = float(d.get("load1", "0"))
            elif line.startswith("RESULT"):
                d = fields(line)
                if d.get("suite", "sprites") != "sprites":
                    continue
                d["load1"] = load_now
                rows.append(d)
    return rows, cg, loads


def merged(rows):
    """One row per (case, n, texels): the medians of the repeats."""
    groups, order = {}, []
    for r in rows:
        key = (r.get("case"), r.get("n"), r.get("texels"))
        if key not in groups:
            groups[key] = []
            order.append(key)
        groups[key].append(r)
    out = []
    for key in order:
        rs = [r for r in groups[key] if "median_ms" in r]
        if not rs:
            out.append(groups[key][0])
            continue
        m = dict(rs[0])
        for k in ("median_ms", "worst_ms", "fps", "bytes_per_sprite"):
            vals = [float(r[k]) for r in rs if k in r]
            if vals:
                m[k] = statistics.median(vals)
        m["runs"] = len(rs)
        m["times"] = [float(r["median_ms"]) for r in rs]
        loads = [r["load1"] for r in rs if r.get("load1") is not None]
        m["load1"] = max(loads) if loads else None
        out.append(m)
    return out


def main():
    rows, cg, loads = parse(sys.argv[1])
    rows = merged(rows)
    floor = {(r["n"], r["texels"]): r["median_ms"] for r in rows if r.get("case") == "floor" and "median_ms" in r}
    love = {(r["n"], r["texels"]): r["median_ms"] for r in rows if r.get("case") == "love" and "median_ms" in r}
    # The plain-GL floor alone in its process: its bytes per quad carry the
    # quads' arrays and the GL driver's share, as the engine's case does.
    floormem = {(r["n"], r["texels"]): r["bytes_per_sprite"] for r in rows
                if r.get("case") == "floor_alone" and "bytes_per_sprite" in r}
    batch = {(r["n"], r["texels"]): r["median_ms"] for r in rows if r.get("case") == "batch" and "median_ms" in r}
    hdr = "%-11s %6s %6s %4s %10s %10s %8s %10s %10s %9s %9s %9s %6s" % (
        "case", "n", "texels", "runs", "median_ms", "worst_ms", "fps", "bytes/spr", "engine B", "x floor", "x love",
        "x batch", "load")
    print(hdr)
    print("-" * len(hdr))
    for r in rows:
        if r.get("case") == "floor_alone":
            continue
        if "median_ms" not in r:
            print("%-11s %6s %6s  unavailable" % (r.get("case"), r.get("n"), r.get("texels")))
            continue
        key = (r["n"], r["texels"])
        med = r["median_ms"]
        xf = "%.2f" % (med / floor[key]) if key in floor and r["case"] != "floor" else ""
        xl = "%.2f" % (med / love[key]) if key in love and r["case"] != "love" else ""
        # The label is one node: its figure is its whole growth.
        mem = "%.0f" % r["bytes_per_sprite"] if r["case"] != "floor" else ""
        if r["case"] == "floor" and key in floormem:
            mem = "%.0f" % floormem[key]
        own = ""
        if r["case"] == "batch" and key in floormem:
            own = "%.0f" % (r["bytes_per_sprite"] - floormem[key])
        # Self-drawn sprites against the batched engine at the same count and size.
        xb = "%.2f" % (med / batch[key]) if key in batch and r["case"] in ("self", "self-direct") else ""
        load = "%.1f" % r["load1"] if r.get("load1") is not None else ""
        print("%-11s %6s %6s %4s %10.3f %10.3f %8.1f %10s %10s %9s %9s %9s %6s" % (
            r["case"], r["n"], r["texels"], r.get("runs", 1), med, r["worst_ms"], r["fps"], mem, own, xf, xl, xb, load))
    if cg:
        print()
        print("callgrind, batch 10000 x 1x1, 10 frames (instructions of the engine's functions; per sprite per frame):")
        for line in cg:
            print("  " + line)

    print("(bytes/spr: resident growth over the case's sprites; for the label, its whole growth; for the floor,")
    print(" its growth per quad alone in a process. engine B: a batched sprite's bytes less the floor's per quad,")
    print(" which holds the same quads and the same GL driver cost: the engine's own share. Repeated cases show")
    print(" medians; load: the 1-minute load average when the case started, the highest over its runs)")

    # The load: others' work before the run, and anything beyond the cores
    # while it ran (the bench itself keeps a core or two busy).
    start = next((d for d in loads if d.get("when") == "start"), None)
    cores = float(start.get("cores", "1")) if start else 1.0
    peak = max((float(d.get("load1", "0")) for d in loads), default=0.0)
    print()
    if start:
        busy = float(start["load1"]) > cores / 4 or peak > cores
        print("load average at the start %s %s %s (1, 5, 15 min), highest 1-min during the run %.2f, %d cores: %s" % (
            start["load1"], start["load5"], start["load15"], peak, cores,
            "TOO BUSY: other work shared the machine, the times and ratios mean little" if busy
            else "quiet enough"))

    print()
    print("targets:")
    for r in rows:
        if r.get("case") != "batch" or "median_ms" not in r:
            continue
        key = (r["n"], r["texels"])
        n, t = r["n"], r["texels"]
        if n in ("10000", "50000") and key in floor:
            ratio = r["median_ms"] / floor[key]
            print("  batch %s x %sx%s within 1.10x floor: %.2f  %s" % (n, t, t, ratio, "PASS" if ratio <= 1.10 else "MISS"))
        if key in love and (t == "32" or n == "1000"):
            ratio = r["median_ms"] / love[key]
            print("  batch %s x %sx%s at most LOVE: %.2f  %s" % (n, t, t, ratio, "PASS" if ratio <= 1.0 else "MISS"))
        if n in ("10000", "50000") and key in floormem:
            own = r["bytes_per_sprite"] - floormem[key]
            print("  batch %s x %sx%s engine's own bytes per sprite at most 450: %.0f  %s (total %.0f, the GL floor's %.0f)" % (
                n, t, t, own, "PASS" if own <= 450 else "MISS", r["bytes_per_sprite"], floormem[key]))
    for r in rows:
        if r.get("case") != "self" or "median_ms" not in r:
            continue
        key = (r["n"], r["texels"])
        n, t = r["n"], r["texels"]
        if key in love:
            ratio = r["median_ms"] / love[key]
            print("  self %s x %sx%s at most LOVE: %.2f  %s" % (n, t, t, ratio, "PASS" if ratio <= 1.0 else "MISS"))
        if key in batch:
            ratio = r["median_ms"] / batch[key]
            print("  self %s x %sx%s within 1.5x batch: %.2f  %s" % (n, t, t, ratio, "PASS" if ratio <= 1.5 else "MISS"))
    for line in cg:
        if line.startswith("total_ir="):
            per = float(line.split("per_unit=")[1].split()[0])
            print("  instructions per moving batched sprite per frame, the bench's own update included: %.1f" % per)
        if line.startswith("apart_ir="):
            own = float(line.split("rest_per_unit=")[1].split()[0])
            print("  engine instructions per moving batched sprite per frame (the bench's own update, %s, apart) "
                  "at most 90: %.1f  %s" % (line.split("apart_per_unit=")[1].split()[0], own,
                                            "PASS" if own <= 90 else "MISS"))


if __name__ == "__main__":
    main()
