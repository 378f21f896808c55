#!/usr/bin/env python3
"""Writes the seed corpus of the sprite-sheet fuzz target into
corpus/spritesheet/.

Seeds named "ok-*" are sheets that must give at least one frame, "bad-*"
ones that must give none; the replay test checks both. Some "ok-*" seeds mix
good entries with entries of the wrong types, which are skipped one by one.
Inputs a fuzzer found are kept as "found-*" files; the script leaves them be.
Run it again after changing it: python3 tests/fuzz/make_spritesheet_corpus.py
"""
import os
import plistlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "spritesheet")


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def xml(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_XML)


def binary(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_BINARY)


def format0():
    return {
        "frames": {
            "a.png": {"x": 0, "y": 0, "width": 16, "height": 16, "offsetX": 0.5, "offsetY": -1,
                      "originalWidth": -40, "originalHeight": 30.7},
            "b.png": {"x": "16", "y": 0.0, "width": 8, "height": 8, "originalWidth": 8},
        }
    }


def format2():
    return {
        "metadata": {"format": 2, "textureFileName": "sheet.png"},
        "frames": {
            "run1.png": {"frame": "{{2,4},{30,40}}", "offset": "{1,-2}", "sourceSize": "{34,44}", "rotated": True},
            "run2.png": {"frame": "{{32,4},{30,40}}", "offset": "{0,0}", "sourceSize": "{30,40}", "rotated": False},
        },
    }


def format3():
    return {
        "metadata": {"format": 3},
        "frames": {
            "a.png": {"textureRect": "{{10,10},{99,99}}", "spriteSize": "{20,30}", "spriteOffset": "{1,1}",
                      "spriteSourceSize": "{22,32}", "textureRotated": False, "aliases": ["hero", "player"]},
            "b.png": {"textureRect": "{{40,10},{0,0}}", "spriteSize": "{20,30}", "aliases": ["player", 7]},
        },
    }


def main():
    # The seeds are made afresh; whatever else is there stays.
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("ok-") or name.startswith("bad-"):
            os.remove(os.path.join(OUT, name))

    write("ok-format0", xml(format0()))
    write("ok-format0-binary", binary(format0()))
    write("ok-format1", xml({"metadata": {"format": 1},
                             "frames": {"f.png": {"frame": "{{0,0},{8,8}}", "offset": "{0,0}",
                                                  "sourceSize": "{8,8}", "rotated": True}}}))
    write("ok-format2", xml(format2()))
    write("ok-format2-binary", binary(format2()))
    write("ok-format3-aliases", xml(format3()))
    write("ok-format-as-text", xml({"metadata": {"format": "2"},
                                    "frames": {"t.png": {"frame": "{{0,0},{4,4}}"}}}))
    # Entries and values of the wrong types next to a good entry.
    write("ok-wrong-types", xml({
        "metadata": {"format": 3, "textureFileName": 12},
        "frames": {
            "good.png": {"textureRect": "{{0,0},{1,1}}", "spriteSize": "{4,4}"},
            "string.png": "not a frame",
            "number.png": 5,
            "list.png": [1, 2, 3],
            "typed.png": {"textureRect": 3, "spriteSize": ["{4,4}"], "spriteOffset": {"x": 1},
                          "spriteSourceSize": True, "textureRotated": "yes", "aliases": "hero"},
        },
    }))
    write("ok-metadata-not-a-dictionary", xml({"metadata": "format 3",
                                               "frames": {"a.png": {"x": 1, "width": 2, "height": 2}}}))
    write("ok-malformed-strings", xml({"metadata": {"format": 2},
                                       "frames": {"m.png": {"frame": "{{1,2},{3}}", "offset": "{nan,1}",
                                                            "sourceSize": "{1e39,2}", "rotated": 2}}}))
    write("ok-extreme-numbers", xml({"frames": {"e.png": {"x": 1e300, "y": -1e300, "width": 2 ** 62,
                                                          "height": -(2 ** 63), "originalWidth": -(2 ** 31),
                                                          "originalHeight": -(2 ** 63)}}}))

    write("bad-format-4", xml({"metadata": {"format": 4}, "frames": format0()["frames"]}))
    write("bad-format-negative", xml({"metadata": {"format": -1}, "frames": format0()["frames"]}))
    write("bad-frames-not-a-dictionary", xml({"frames": ["a.png", "b.png"]}))
    write("bad-no-frames", xml({"metadata": {"format": 0}}))
    write("bad-root-array", xml([format0()]))
    write("bad-root-string", xml("frames"))
    write("bad-only-wrong-types", xml({"frames": {"a": 1, "b": "x", "c": [], "d": False}}))
    write("bad-empty", b"")
    write("bad-garbage", b"\x00\x01bplist00\xff\xfe<plist>")
    full = xml(format2())
    write("bad-truncated-xml", full[: len(full) // 2])
    binary_sheet = binary(format2())
    write("bad-truncated-binary", binary_sheet[: len(binary_sheet) - 12])
    # A key with a NUL inside: the whole list is refused.
    write("bad-nul-in-key", binary({"frames": {"a\x00.png": {"x": 0, "y": 0, "width": 4, "height": 4}}}))
    # Deep nesting beyond what the reader takes.
    deep = b"<?xml version=\"1.0\"?><plist version=\"1.0\">" + b"<array>" * 600 + b"</array>" * 600 + b"</plist>"
    write("bad-deep-nesting", deep)


if __name__ == "__main__":
    main()
