#!/usr/bin/env python3
"""Fails on a cap written outside the two limits headers, and on an entry of
the list of those kept (caps_kept.txt, each with why it is no limit) that the
tree no longer has. A cap is, in the code of the libraries, the game and the
program (comments and strings left out):

  - a constant named kMax...: a limit has that name only in a limits header;
  - a number of four digits or more that a value is compared with (a
    comparison by <, >, <= or >=), as a literal cap is written.

    test_caps.py --root SOURCE_DIR [--kept caps_kept.txt]

An entry of the list is "path: text", the text the name or the number as the
code writes it.
"""
import argparse
import os
import re
import sys

HEADERS = {"libs/platform/vxPlatformLimits.h", "libs/vexel/Support/vxLimits.h"}
PLACES = ["libs/", "Classes/", "program/", "main.cpp"]
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")

# What is no code: strings, characters, comments (a string first, so that a
# "//" in one starts no comment). A digit separator (1'000) is no character.
NOT_CODE = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'|//[^\n]*|/\*.*?\*/', re.S)
# kMax<what> = / { : a constant's definition.
NAMED = re.compile(r"\b(kMax\w*)\s*(?:=|\{)")
# A comparison with a number of four digits or more, on either side; shifts
# (<<, >>) are no comparison.
NUMBER = r"\d(?:'?\d){3,}(?:\.\d*)?(?:[eE][+-]?\d+)?[fFuUlL]*"
COMPARED = re.compile(r"(?<![<>])[<>]=?(?![<>])\s*(" + NUMBER + r")\b|\b(" + NUMBER + r")\s*[<>]=?(?![<>])")


def sources(root):
    for place in PLACES:
        full = os.path.join(root, place)
        if os.path.isfile(full):
            yield place
        for folder, _, names in os.walk(full):
            for name in sorted(names):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def blanked(text):
    """The text with what is no code blanked out, its lines where they were."""
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def caps(root):
    """{(path, text): the first line it is on} for every cap outside the headers."""
    found = {}
    for path in sorted(set(sources(root))):
        if path in HEADERS:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            code = blanked(f.read())
        for number, line in enumerate(code.split("\n"), 1):
            for m in NAMED.finditer(line):
                found.setdefault((path, m.group(1)), number)
            for m in COMPARED.finditer(line):
                found.setdefault((path, m.group(1) or m.group(2)), number)
    return found


def kept(listing):
    entries = set()
    with open(listing, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                path, _, text = line.partition(":")
                entries.add((path.strip(), text.strip()))
    return entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--kept", default=os.path.join(os.path.dirname(__file__), "caps_kept.txt"))
    args = parser.parse_args()
    found = caps(args.root)
    listed = kept(args.kept)
    refused = sorted(set(found) - listed)
    stale = sorted(listed - set(found))
    for path, text in refused:
        print(f"a cap outside the limits headers: {path}:{found[(path, text)]}: {text}")
    for path, text in stale:
        print(f"listed but not in the tree: {path}: {text}")
    if refused or stale:
        print(f"{len(refused)} caps outside the headers refused, {len(stale)} listed ones gone")
        return 1
    print(f"{len(found)} numbers and names outside the limits headers, all on the list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
