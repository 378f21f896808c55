#!/usr/bin/env python3
"""Fails on an include from a lower layer up to a higher one that is not on
the list of those kept (upward_includes.txt, each with what it takes from
above), and on an entry of the list the tree no longer has.

    test_includes.py --root SOURCE_DIR [--allowed upward_includes.txt]

The layers, lowest first, are the README's layout: the platform, the
engine's support library, its GL layer, the engine's core (nodes, actions,
textures, the director), the engine's platform folder (the director
variants, the view), the game, the program's own code, the program's
entry. A file is of its folder's layer unless the list ranks it with
another ("PATH = LAYER", with the reason), and is then checked as of that
layer both in what it includes and in what includes it. Every quoted
include of a source in them is resolved as the compiler does (beside the
including file first, then the include path) and compared by layer; tests
and benchmarks sit above them all and are not read.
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


def layer_of(path, ranked):
    """The rank of a file's layer (None outside the layers): the one the
    list ranks it with, else its folder's."""
    if path in ranked:
        return ORDER.index(ranked[path])
    best = None
    for layer, prefix in PLACES:
        if (path == prefix or (prefix.endswith("/") and path.startswith(prefix))) and (
                best is None or len(prefix) > len(best[1])):
            best = (layer, prefix)
    return ORDER.index(best[0]) if best else None


def sources(root, ranked):
    for path in ranked:
        if os.path.isfile(os.path.join(root, path)):
            yield path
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


def upward_includes(root, ranked):
    found = set()
    for path in sorted(set(sources(root, ranked))):
        here = layer_of(path, ranked)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name in re.findall(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', text, re.M):
            target = resolve(root, path, name)
            if target is None:
                continue
            there = layer_of(target, ranked)
            if there is not None and there > here:
                found.add((path, target))
    return found


def read_list(listing):
    """The list's kept includes ("FROM -> TO"), its files ranked with
    another layer than their folder's ("PATH = LAYER"), and the lines it
    could not read."""
    kept, ranked, unread = set(), {}, []
    with open(listing, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if "->" in line:
                source, _, target = line.partition("->")
                kept.add((source.strip(), target.strip()))
                continue
            path, equals, layer = (part.strip() for part in line.partition("="))
            if equals and path and layer in ORDER:
                ranked[path] = layer
            else:
                unread.append(line)
    return kept, ranked, unread


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--allowed", default=os.path.join(os.path.dirname(__file__), "upward_includes.txt"))
    args = parser.parse_args()
    kept, ranked, unread = read_list(args.allowed)
    found = upward_includes(args.root, ranked)
    refused = sorted(found - kept)
    stale = [f"listed but not an upward include of the tree: {source} -> {target}"
             for source, target in sorted(kept - found)]
    stale += [f"listed but not in the tree: {path} = {layer}" for path, layer in sorted(ranked.items())
              if not os.path.isfile(os.path.join(args.root, path))]
    for source, target in refused:
        print(f"upward include not on the list: {source} -> {target} "
              f"({ORDER[layer_of(source, ranked)]} below {ORDER[layer_of(target, ranked)]})")
    for entry in stale:
        print(entry)
    for line in unread:
        print(f"not an include nor a file of a layer ({', '.join(ORDER)}): {line}")
    if refused or stale or unread:
        print(f"{len(refused)} upward includes refused, {len(stale)} listed ones gone, {len(unread)} lines unread")
        return 1
    print(f"{len(found)} upward includes, all on the list; {len(ranked)} files ranked by the list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
