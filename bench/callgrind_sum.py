#!/usr/bin/env python3
"""Sums the self cost (Ir) of every function in the named objects of a
callgrind profile, and lists the largest.
Usage: callgrind_sum.py FILE OBJECT_SUFFIX[,OBJECT_SUFFIX...] [DIVISOR [APART_PREFIX[,...]]]

APART_PREFIX names functions (by the start of their names) that are counted
apart, in a second line: the program's own code beside the engine's."""
import re
import sys


def main():
    path, suffix = sys.argv[1], sys.argv[2]
    divisor = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    names = {"ob": {}, "fn": {}}
    ob = fn = None
    after_calls = False
    self_cost = {}
    total = 0

    def name(kind, value):
        m = re.match(r"\((\d+)\)(?:\s+(.*))?$", value)
        if not m:
            return value
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
            return m.group(2)
        return names[kind].get(m.group(1), value)

    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            c = line[0]
            if c.isdigit() or c in "+-*":
                parts = line.split()
                if len(parts) < 2:
                    after_calls = False
                    continue
                if after_calls:
                    after_calls = False  # the inclusive cost of a call
                    continue
                ir = int(parts[1])
                total += ir
                self_cost[(ob, fn)] = self_cost.get((ob, fn), 0) + ir
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                ob = name("ob", value)
            elif key == "fn":
                fn = name("fn", value)
            elif key in ("cob", "cfn"):
                name("ob" if key == "cob" else "fn", value)
            elif key == "calls":
                after_calls = True
    suffixes = tuple(suffix.split(","))
    mine = {k: v for k, v in self_cost.items() if k[0] and k[0].endswith(suffixes)}
    s = sum(mine.values())
    print("total_ir=%d object_ir=%d per_unit=%.1f" % (total, s, s / divisor))
    if len(sys.argv) > 4:
        prefixes = tuple(sys.argv[4].split(","))
        apart = sum(v for (o, fnname), v in mine.items() if fnname and fnname.startswith(prefixes))
        print("apart_ir=%d apart_per_unit=%.1f rest_per_unit=%.1f" % (apart, apart / divisor, (s - apart) / divisor))
    for (o, fnname), v in sorted(mine.items(), key=lambda kv: -kv[1])[:15]:
        print("  %12d  %8.1f  %s [%s]" % (v, v / divisor, fnname, o.rsplit("/", 1)[-1]))


if __name__ == "__main__":
    main()
