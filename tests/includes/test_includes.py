#!/usr/bin/env python3
"""Fails on an include from a lower layer up to a higher one that is not on
the list of those kept (upward_includes.txt, each with what it takes from
above), and on an entry of the list the tree no longer has.

    test_includes.py --root SOURCE_DIR [--allowed upward_includes.txt]

The layers, lowest first, are the README's layout: the platform, the
engine's support library, its GL layer, the engine's core (nodes, actions,
textures, the director), the engine's platform folder (the director
variants, the view, touch dispatch), the game, the program's own code, the
program's entry. Every quoted include of a source in them is resolved as
the compiler does (beside the including file first, then the include path)
and compared by layer; tests and benchmarks sit above them all and are not
read.
"""
import argparse
import os
import re
import sys

# The layers, lowest first.
ORDER = ["platform", "support", "gl", "engine", "engine platform", "game", "program", "entry"]
# (layer, folder or file): a file is of the longest entry that holds it.
PLACES = [
    ("platform", "libs/platform/"),
    ("support", "libs/vexel/Support/"),
    # the engine's plain types (colours, vertices, quads), over the support
    # library alone: the GL layer draws them
    ("support", "libs/vexel/vxTypes.h"),
    ("gl", "libs/vexel/GL/"),
    ("engine", "libs/vexel/"),
    ("engine platform", "libs/vexel/Platforms/"),
    ("game", "Classes/"),
    ("program", "program/"),
    ("entry", "main.cpp"),
]
# The include path of the libraries and the program, as the build sets it.
INCLUDE_PATH = ["libs/vexel", "libs/platform", "Classes", "Classes/Iphone", "Classes/Ipad", "program"]
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")


def layer_of(path):
    """The rank of a file's layer (None outside the layers)."""
    best = None
    for layer, prefix in PLACES:
        if (path == prefix or (prefix.endswith("/") and path.startswith(prefix))) and (
                best is None or len(prefix) > len(best[1])):
            best = (layer, prefix)
    return ORDER.index(best[0]) if best else None


def sources(root):
    for _, prefix in PLACES:
        full = os.path.join(root, prefix)
        if os.path.isfile(full):
            yield prefix
        for folder, _, names in os.walk(full):
            for name in sorted(names):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, including, name):
    for folder in [os.path.dirname(including)] + INCLUDE_PATH:
        candidate = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def upward_includes(root):
    found = set()
    for path in sorted(set(sources(root))):
        here = layer_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name in re.findall(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', text, re.M):
            target = resolve(root, path, name)
            if target is None:
                continue
            there = layer_of(target)
            if there is not None and there > here:
                found.add((path, target))
    return found


def allowed(listing):
    entries = set()
    with open(listing, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                source, _, target = line.partition("->")
                entries.add((source.strip(), target.strip()))
    return entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--allowed", default=os.path.join(os.path.dirname(__file__), "upward_includes.txt"))
    args = parser.parse_args()
    found = upward_includes(args.root)
    listed = allowed(args.allowed)
    refused = sorted(found - listed)
    stale = sorted(listed - found)
    for source, target in refused:
        print(f"upward include not on the list: {source} -> {target} "
              f"({ORDER[layer_of(source)]} below {ORDER[layer_of(target)]})")
    for source, target in stale:
        print(f"listed but not in the tree: {source} -> {target}")
    if refused or stale:
        print(f"{len(refused)} upward includes refused, {len(stale)} listed ones gone")
        return 1
    print(f"{len(found)} upward includes, all on the list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
