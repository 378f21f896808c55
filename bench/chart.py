#!/usr/bin/env python3
"""Draws the sprite table as a chart: the median frame time against the
sprite count, for the engine's batched and self-drawn sprites (drawn in
runs, and each on its own), the plain-GL floor and LOVE, one panel per
texture size (log scales).

Usage: chart.py RESULTS PNG"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

sys.path.insert(0, __file__.rsplit("/", 1)[0] + "/suites")
import sprites as table  # noqa: E402


def main():
    rows, _, loads = table.parse(sys.argv[1])
    rows = table.merged(rows)
    series = [("batch", "vexel (batched)", "o-"), ("self", "vexel (self-drawn)", "d-"),
              ("self-direct", "vexel (self-drawn, each its own draw)", "x:"), ("floor", "plain GL floor", "s--"),
              ("love", "LOVE 11.4", "^-")]
    fig, axes = plt.subplots(1, 2, figsize=(10, 4.2), sharey=True)
    for ax, texels in zip(axes, ("1", "32")):
        for case, label, style in series:
            pts = sorted((int(r["n"]), r["median_ms"]) for r in rows
                         if r.get("case") == case and r.get("texels") == texels and "median_ms" in r)
            if pts:
                ax.plot([p[0] for p in pts], [p[1] for p in pts], style, label=label)
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_title("%sx%s texels" % (texels, texels))
        ax.set_xlabel("sprites")
        ax.grid(True, which="both", alpha=0.3)
    axes[0].set_ylabel("median frame time (ms)")
    axes[0].legend()
    start = next((d for d in loads if d.get("when") == "start"), None)
    note = "480x320 window, Mesa llvmpipe"
    if start:
        note += "; load average at the start %s, %s cores" % (start["load1"], start["cores"])
    fig.suptitle("Frame time against sprite count (%s)" % note, fontsize=9)
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
