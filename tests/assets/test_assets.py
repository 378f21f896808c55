#!/usr/bin/env python3
"""Checks the rendered resources folder against the asset manifest.

  test_assets.py --resources BUILD/resources --manifest assets/manifest.txt [--source ROOT]

Every manifest entry must exist and decode: PNG files are read chunk by
chunk (signatures, CRCs, the inflated and unfiltered pixel data) and must
have the listed size; property lists must parse and name frames inside
their texture; MP3 files must be a run of valid MPEG audio frames lasting at
least the listed time. Variants of one image must keep its proportions.
The sizes the game's layout fixes (screens, ground pieces, character-map
cells, the physics bodies) are checked against the numbers of the layout
itself, not against the manifest, and every image name the game and the
engine request, for every device profile, must resolve to a file (or a
sprite frame) of the folder. When the game's sources exist (Classes/), the
names they quote are checked too.
"""

import argparse
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

ARGS = None
MANIFEST = []          # list of dicts
BY_NAME = {}

# ---------------------------------------------------------------------------
# PNG reading


class PNG:
    def __init__(self, path, pixels=False):
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("bad PNG signature")
        pos = 8
        idat = []
        self.chunks = []
        while pos < len(data):
            if pos + 8 > len(data):
                raise ValueError("truncated chunk header")
            length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if len(body) != length or pos + 12 + length > len(data):
                raise ValueError("truncated chunk %r" % ctype)
            crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
            if zlib.crc32(ctype + body) & 0xffffffff != crc:
                raise ValueError("CRC mismatch in chunk %r" % ctype)
            self.chunks.append(ctype)
            if ctype == b"IHDR":
                (self.width, self.height, self.depth, self.colour, _c, _f,
                 self.interlace) = struct.unpack(">IIBBBBB", body)
            elif ctype == b"IDAT":
                idat.append(body)
            pos += 12 + length
            if ctype == b"IEND":
                break
        if not self.chunks or self.chunks[0] != b"IHDR" or self.chunks[-1] != b"IEND":
            raise ValueError("IHDR first and IEND last required")
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[self.colour]
        self.channels = channels
        self.bpp = max(1, channels * self.depth // 8)
        self.stride = (self.width * channels * self.depth + 7) // 8
        raw = zlib.decompress(b"".join(idat))
        if self.interlace == 0 and len(raw) != self.height * (1 + self.stride):
            raise ValueError("pixel data has %d bytes, expected %d"
                             % (len(raw), self.height * (1 + self.stride)))
        self.rows = self._unfilter(raw) if pixels else None

    def _unfilter(self, raw):
        rows = []
        prev = bytearray(self.stride)
        bpp, stride = self.bpp, self.stride
        for y in range(self.height):
            ft = raw[y * (stride + 1)]
            cur = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            if ft == 1:
                for i in range(bpp, stride):
                    cur[i] = (cur[i] + cur[i - bpp]) & 255
            elif ft == 2:
                for i in range(stride):
                    cur[i] = (cur[i] + prev[i]) & 255
            elif ft == 3:
                for i in range(stride):
                    left = cur[i - bpp] if i >= bpp else 0
                    cur[i] = (cur[i] + ((left + prev[i]) >> 1)) & 255
            elif ft == 4:
                for i in range(stride):
                    a = cur[i - bpp] if i >= bpp else 0
                    b = prev[i]
                    c = prev[i - bpp] if i >= bpp else 0
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                    cur[i] = (cur[i] + pred) & 255
            elif ft != 0:
                raise ValueError("bad filter type %d in row %d" % (ft, y))
            rows.append(cur)
            prev = cur
        return rows

    def alpha(self, x, y):
        assert self.depth == 8 and self.colour in (2, 6)
        return self.rows[y][x * 4 + 3] if self.colour == 6 else 255


_png_cache = {}


def png(name, pixels=False):
    key = (name, pixels)
    if key not in _png_cache:
        _png_cache[key] = PNG(os.path.join(ARGS.resources, name), pixels)
    return _png_cache[key]


# ---------------------------------------------------------------------------
# MP3 reading

BITRATES = {  # MPEG-1 and MPEG-2/2.5 layer III, kbit/s
    1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0],
    2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0],
}
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_frames(path):
    """(frame count, seconds, had an ID3v2 tag); raises on a broken stream."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    tagged = False
    if data[:3] == b"ID3":
        size = data[6:10]
        if any(b & 0x80 for b in size):
            raise ValueError("bad ID3v2 size")
        pos = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
        tagged = True
    end = len(data)
    if end - pos >= 128 and data[end - 128:end - 125] == b"TAG":
        end -= 128
    frames = 0
    samples = 0
    rate = None
    while pos + 4 <= end:
        h = struct.unpack(">I", data[pos:pos + 4])[0]
        if (h >> 21) & 0x7ff != 0x7ff:
            raise ValueError("lost frame sync at byte %d" % pos)
        version = (h >> 19) & 3
        layer = (h >> 17) & 3
        br_index = (h >> 12) & 15
        sr_index = (h >> 10) & 3
        padding = (h >> 9) & 1
        if version == 1 or layer != 1 or br_index in (0, 15) or sr_index == 3:
            raise ValueError("invalid layer III frame header at byte %d" % pos)
        bitrate = BITRATES[1 if version == 3 else 2][br_index] * 1000
        sr = RATES[version][sr_index]
        if rate is None:
            rate = sr
        elif sr != rate:
            raise ValueError("sample rate changes at byte %d" % pos)
        per_frame = 1152 if version == 3 else 576
        length = (per_frame // 8) * bitrate // sr + padding
        if pos + length > end:
            raise ValueError("truncated last frame")
        pos += length
        frames += 1
        samples += per_frame
    if frames == 0:
        raise ValueError("no audio frames")
    if pos != end:
        raise ValueError("%d stray bytes after the last frame" % (end - pos))
    return frames, samples / float(rate), tagged


# ---------------------------------------------------------------------------
# The game's names and the resource-name rules

def res(name, profile):
    if profile["tablet"]:
        return name.replace(".", "-ipad.")
    if profile["scale"] == 2:
        return name.replace(".", "-hd.")
    return name


def engine_file(name, profile, exists):
    """The file the engine reads for a name given to its texture cache or
    file utilities: at content scale 2 "-hd" is dropped from the key and the
    "-hd" file is preferred when it exists."""
    if profile["scale"] != 2:
        return name
    base = name.replace("-hd", "")
    stem, dot, ext = base.rpartition(".")
    hd = stem + "-hd." + ext
    return hd if exists(hd) else base


PROFILES = {
    "phone": {"scale": 1, "tablet": False, "tall": False},
    "phone-hd": {"scale": 2, "tablet": False, "tall": False},
    "phone-4inch": {"scale": 2, "tablet": False, "tall": True},
    "tablet": {"scale": 1, "tablet": True, "tall": False},
    "tablet-hd": {"scale": 1, "tablet": True, "tall": False},   # runs at content scale 1
}

# (how the name is loaded, names). "res": through the resource-name rule and
# the texture cache; "decoder": through the resource-name rule and the
# platform's image decoder (no "-hd" fallback); "engine": as it stands,
# through the texture cache; "tablet": fixed names of the tablet screens.
REQUESTED = [
    ("decoder", ["skitvo_001.png", "skitvo_002.png", "skitvo_003.png", "skitvo_004.png",
                 "cornjump.png", "cornhurt.png",
                 "crow_001.png", "crow_002.png", "crow_003.png", "crow_004.png"]),
    ("res", ["bg1.png", "loading.png", "stage1.png", "stage2.png", "stage3.png", "stage4.png",
             "stage5.png", "stage6.png", "stage7.png", "stage8.png", "scarecrow.png",
             "crow_001.png", "cornlife.png", "flower1.png", "flower2.png", "flower3.png",
             "score.png", "score number.png", "heart.png", "bestscore.png", "hiscore.png",
             "bestscore number.png", "play again button-1.png", "play again button-2.png",
             "main menu button-1.png", "main menu button-2.png", "shop button-1.png",
             "shop button-2.png", "facebook button-1.png", "facebook button-2.png",
             "twitter button-1.png", "twitter button-2.png", "game centre button-1.png",
             "game centre button-2.png", "play button-1.png", "play button-2.png",
             "more game button-1.png", "more game button-2.png", "music button-1.png",
             "sound button-1.png", "soundoff.png", "title.png", "howto.png",
             "delete button-1.png", "delete button-2.png", "gamepaused.png",
             "resume button-1.png", "resume button-2.png", "pausebg.png", "shop3.png",
             "dragon live.png", "start with 10 lives.png", "revive.png", "back.png",
             "back_clicked.png"]),
    ("engine", ["skitvo_001.png", "pause button-1.png", "pause button-2.png",
                "Default.png", "fps_images.png", "fire.png", "blocks.png", "stage4.png"]),
    ("tablet", ["bg1-ipad.png", "cloud1-hd.png", "cloud2-hd.png", "stage1-hd.png",
                "stage2-hd.png", "stage3-hd.png", "stage4-hd.png", "stage5-hd.png",
                "stage6-hd.png", "stage7-hd.png", "stage8-hd.png", "stage9-hd.png",
                "scarecrow-hd.png", "cornlife-hd.png", "crow-hd.plist", "corn-hd.plist",
                "score-hd.png", "pause-hd.png", "cornlife-hd.png", "heart-hd.png",
                "bestscore-hd.png", "hiscore-hd.png", "playagain-hd.png", "mainmenu1-hd.png",
                "shop2-hd.png", "fbicon-hd.png", "ticon-hd.png", "gicon-hd.png",
                "logo1-hd.png", "play-hd.png", "more-hd.png", "news-hd.png", "shop1-hd.png",
                "achievements-hd.png", "bsoundon-hd.png", "ssoundon-hd.png", "soundoff-hd.png",
                "howto-hd.png", "close-hd.png", "pausebg-ipad.png", "gamepaused-hd.png",
                "mainmenu2-hd.png", "resume-hd.png", "shop3-hd.png", "lives-hd.png",
                "revive-hd.png", "back-hd.png", "rate-hd.png"]),
]
# frames the tablet screens take by name from their sheets
SHEET_FRAMES = {
    "corn-hd.plist": ["skitvo_00%d.png" % i for i in range(1, 9)] +
                     ["cornjump_001.png", "cornjump_002.png", "cornhurt.png"],
    "crow-hd.plist": ["crow_00%d.png" % i for i in range(1, 8)],
}
SOUNDS = ["button.mp3", "jump.mp3", "hit.mp3", "dead.mp3", "revive.mp3", "gameplay.mp3"]

# The layout's own numbers.
SCREENS = {"phone": (480, 320), "4inch": (568, 320), "tablet": (1024, 768), "portrait": (320, 480)}
GROUND_PHONE = [(91, 21, 0.0), (131, 23, 0.0), (276, 22, 0.0), (190, 24, 0.0),
                (276, 34, 0.7), (89, 34, 0.7), (197, 35, 0.7), (139, 35, 0.7)]
GROUND_TABLET = [(270, 77, 1.0), (294, 51, 1.0), (617, 49, 1.0), (420, 54, 0.5),
                 (617, 76, 0.7), (199, 77, 0.7), (199, 77, 0.7), (312, 79, 1.0)]
CHARMAPS = {  # name: (first character, glyph count at least, cells per variant)
    "score number.png": ("0", 10, {"plain": (27, 35), "hd": (54, 70), "ipad": (64, 83)}),
    "bestscore number.png": ("0", 10, {"plain": (15, 19), "hd": (30, 38), "ipad": (35, 45)}),
    "fps_images.png": (".", 12, {"plain": (16, 24), "hd": (32, 48)}),
}
# physics polygons in phone points (x right, y up, relative to the sprite's centre)
BODIES = {
    "skitvo_001.png": [(-21, -5.5), (-5, -21.5), (19, -10.5), (19, 24.5), (4, 24.5)],
    "scarecrow.png": [(-86, -22), (86, -22), (86, 11.5), (80, 22), (-80, 22), (-86, 14.5)],
    "crow_001.png": [(-23.5, -3), (-0.5, -16), (22.5, -3), (17.5, 18), (-8.5, 19)],
    "cornlife.png": [(-11.5, 9.4), (-9.7, -6.5), (-0.9, -13.3), (8.0, -5.8), (8.7, 7.6),
                     (4.1, 17.9), (0.5, 20.3), (-10.8, 13.3)],
}


def exists(name):
    return name in BY_NAME and os.path.exists(os.path.join(ARGS.resources, name))


def variant_name(name, variant):
    return name if variant == "plain" else name.replace(".", "-%s." % variant)


def sheet_names(plist_name):
    with open(os.path.join(ARGS.resources, plist_name), "rb") as f:
        sheet = plistlib.load(f)
    names = set(sheet["frames"])
    for fr in sheet["frames"].values():
        names.update(fr.get("aliases", []))
    return names


# ---------------------------------------------------------------------------

class Manifest(unittest.TestCase):

    def test_every_entry_exists_and_nothing_is_missing_from_it(self):
        for e in MANIFEST:
            with self.subTest(file=e["name"]):
                self.assertTrue(os.path.isfile(os.path.join(ARGS.resources, e["name"])),
                                "missing from the resources folder")
        listed = set(BY_NAME) | {"manifest.txt"}
        stray = sorted(set(os.listdir(ARGS.resources)) - listed)
        self.assertEqual(stray, [], "files the manifest does not list")

    def test_images_decode_at_their_listed_size(self):
        for e in MANIFEST:
            if e["kind"] != "png":
                continue
            with self.subTest(file=e["name"]):
                p = png(e["name"])
                self.assertEqual((p.width, p.height), (e["w"], e["h"]))
                self.assertIn(p.colour, (2, 6), "RGB or RGBA")
                self.assertEqual(p.depth, 8, "8 bits per channel")

    def test_high_resolution_variants_are_exactly_twice_the_plain_image(self):
        fams = families()
        for fam, vs in fams.items():
            if "plain" in vs and "hd" in vs:
                with self.subTest(family=fam):
                    self.assertEqual((vs["hd"]["w"], vs["hd"]["h"]),
                                     (2 * vs["plain"]["w"], 2 * vs["plain"]["h"]))

    def test_variants_keep_their_proportions(self):
        for fam, vs in families().items():
            ordinary = [v for v in vs.values() if v["kind"] == "png" and "layout" not in v["flags"]]
            for a in ordinary:
                for b in ordinary:
                    if a is b:
                        continue
                    with self.subTest(a=a["name"], b=b["name"]):
                        # each side is rounded to whole pixels
                        err = abs(a["w"] * b["h"] - b["w"] * a["h"])
                        tol = 0.5 * (a["w"] + a["h"] + b["w"] + b["h"]) + 0.25
                        self.assertLessEqual(err, tol)

    def test_property_lists_name_frames_inside_their_texture(self):
        for e in MANIFEST:
            if e["kind"] != "plist":
                continue
            with self.subTest(file=e["name"]):
                with open(os.path.join(ARGS.resources, e["name"]), "rb") as f:
                    sheet = plistlib.load(f)
                meta = sheet["metadata"]
                self.assertIn(meta["format"], (2, 3))
                tex = meta["textureFileName"]
                self.assertTrue(exists(tex), "texture %s" % tex)
                t = png(tex)
                self.assertTrue(sheet["frames"])
                seen = set()
                for name, fr in sheet["frames"].items():
                    if meta["format"] == 2:
                        x, y, w, h = rect(fr["frame"])
                        self.assertEqual(size(fr["sourceSize"]), (w, h))
                        self.assertIs(fr["rotated"], False)
                    else:
                        x, y, _w, _h = rect(fr["textureRect"])
                        w, h = size(fr["spriteSize"])
                        self.assertEqual(size(fr["spriteSourceSize"]), (w, h))
                        for alias in fr["aliases"]:
                            self.assertNotIn(alias, seen)
                            seen.add(alias)
                    self.assertTrue(w > 0 and h > 0, name)
                    self.assertTrue(0 <= x and 0 <= y and x + w <= t.width and y + h <= t.height,
                                    "frame %s lies outside %s" % (name, tex))
                self.assertFalse(seen & set(sheet["frames"]), "aliases shadow frames")

    def test_sounds_are_valid_mp3_streams_of_the_listed_length(self):
        for e in MANIFEST:
            if e["kind"] != "mp3":
                continue
            with self.subTest(file=e["name"]):
                frames, seconds, tagged = mp3_frames(os.path.join(ARGS.resources, e["name"]))
                self.assertTrue(tagged, "ID3v2 tag")
                self.assertGreaterEqual(seconds, float(e["flags"]["min_seconds"]))
        _frames, seconds, _t = mp3_frames(os.path.join(ARGS.resources, "gameplay.mp3"))
        self.assertGreaterEqual(seconds, 30.0, "the music loop lasts at least 30 s")

    def test_font_configuration_maps_the_game_fonts(self):
        with open(os.path.join(ARGS.resources, "fonts.conf"), encoding="utf-8") as f:
            conf = f.read()
        for family in ("Marker Felt", "Palatino"):
            self.assertIn("<string>%s</string>" % family, conf)
        fc_match = shutil.which("fc-match")
        if not fc_match:
            self.skipTest("fc-match is not installed")
        env = dict(os.environ, FONTCONFIG_FILE=os.path.join(ARGS.resources, "fonts.conf"))
        for asked, family, style in (("Marker Felt", "Comic Neue", "Bold"),
                                     ("Marker Felt:size=32", "Comic Neue", "Bold"),
                                     ("Palatino", "P052", "Roman"),
                                     ("Palatino:bold", "P052", "Bold")):
            with self.subTest(font=asked):
                r = subprocess.run([fc_match, "-f", "%{family[0]}|%{style[0]}", asked],
                                   env=env, capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout.split("|"), [family, style])


class Layout(unittest.TestCase):

    def test_backdrops_fill_their_screens(self):
        cases = [("bg1.png", "phone", 1), ("bg1-hd.png", "phone", 2), ("bg1-ipad.png", "tablet", 1),
                 ("bg1-iphone5.png", "4inch", 1), ("bg1-iphone5-hd.png", "4inch", 2),
                 ("pausebg.png", "phone", 1), ("pausebg-hd.png", "phone", 2),
                 ("pausebg-ipad.png", "tablet", 1),
                 # the launch image is stored turned upright (portrait) and drawn turned back
                 ("Default.png", "portrait", 1), ("Default-hd.png", "portrait", 2)]
        for name, screen, scale in cases:
            with self.subTest(file=name):
                w, h = SCREENS[screen]
                p = png(name)
                self.assertEqual((p.width, p.height), (w * scale, h * scale))

    def test_ground_covers_exactly_the_walkable_width(self):
        # (file, its table row, pixels per point, pixels per phone point)
        cases = []
        for i in range(8):
            cases.append(("stage%d.png" % (i + 1), GROUND_PHONE[i], 1.0, 1.0))
            cases.append(("stage%d-hd.png" % (i + 1), GROUND_PHONE[i], 2.0, 2.0))
            cases.append(("stage%d-ipad.png" % (i + 1), GROUND_TABLET[i], 1.0, 2.4))
        for name, (W, H, lowering), s, m in cases:
            with self.subTest(file=name):
                p = png(name, pixels=True)
                self.assertEqual((p.width, p.height), (round(2 * W * s), round(2 * H * s)))
                half = (W // 32) * 32
                surface = ((H // 32) - lowering) * 32
                x0, x1 = (W - half) * s, (W + half) * s
                y = int((H - surface) * s + 0.5) + max(2, int(3 * s))   # just inside the soil
                y = min(y, p.height - 2)
                inside = [p.alpha(x, y) for x in range(int(x0 + 3 * m), int(x1 - 3 * m))]
                self.assertGreaterEqual(min(inside), 250, "solid along the walkable edge")
                if x0 > 4 * m:
                    # within three phone points of the edge's ends
                    outside = [p.alpha(x, y) for x in range(0, int(x0 - 3 * m))]
                    outside += [p.alpha(x, y) for x in range(int(x1 + 3 * m) + 1, p.width)]
                    self.assertLessEqual(max(outside), 5, "clear beyond the edge's ends")
                above = int((H - surface) * s) - int(2 * s) - 1
                if above > 0:
                    row = [p.alpha(x, 0) for x in range(p.width)]
                    self.assertLess(sum(1 for a in row if a > 128), p.width * 0.2,
                                    "the top row is mostly open sky")

    def test_character_maps_hold_every_glyph_in_one_row(self):
        for name, (first, count, cells) in CHARMAPS.items():
            for variant, (cw, ch) in cells.items():
                f = variant_name(name, variant)
                with self.subTest(file=f):
                    p = png(f, pixels=True)
                    self.assertEqual(p.height, ch, "one row of cells")
                    self.assertGreaterEqual(p.width // cw, count)
                    self.assertEqual(BY_NAME[f]["flags"].get("first"), str(ord(first)))
                    for k in range(count):
                        cell = [p.alpha(x, y) for y in range(ch) for x in range(k * cw, (k + 1) * cw)]
                        self.assertGreater(sum(1 for a in cell if a > 128), cw * ch * 0.03,
                                           "glyph %d is drawn" % k)
                        edges = [p.alpha(x, y) for y in range(ch) for x in (k * cw, (k + 1) * cw - 1)]
                        self.assertLessEqual(max(edges), 40, "glyph %d stays inside its cell" % k)

    def test_sprites_cover_their_physics_bodies(self):
        for name, poly in BODIES.items():
            xs = [v[0] for v in poly]
            ys = [v[1] for v in poly]
            for variant, s in (("plain", 1.0), ("hd", 2.0)):
                f = variant_name(name, variant)
                with self.subTest(file=f):
                    p = png(f)
                    # the sprite is centred on the body: it must reach every vertex
                    self.assertGreaterEqual(p.width / s / 2.0, max(-min(xs), max(xs)))
                    self.assertGreaterEqual(p.height / s / 2.0, max(-min(ys), max(ys)))
                    self.assertLessEqual(p.width / s / 2.0, max(-min(xs), max(xs)) + 6,
                                         "no more than a small margin around the body")

    def test_the_runner_stands_on_its_body_line(self):
        # the polygon's lowest point is 21.5 points below the sprite's centre
        for i in range(1, 5):
            for variant, s in (("plain", 1.0), ("hd", 2.0), ("ipad", 2.4)):
                f = variant_name("skitvo_00%d.png" % i, variant)
                with self.subTest(file=f):
                    p = png(f, pixels=True)
                    lowest = max(y for y in range(p.height)
                                 if any(p.alpha(x, y) > 128 for x in range(p.width)))
                    feet = p.height / 2.0 + 21.5 * s
                    self.assertLessEqual(abs(lowest + 1 - feet), 2.0 * s)


# Screen layouts: where the screens place each image, as (file, anchor,
# position) with the position a function of the device d (see DEVICES).
# Groups of items that must not overlap one another are listed per screen.
DEVICES = {
    "phone": {"w": 480, "h": 320, "fx": 1.0, "fy": 1.0, "col": 416.0, "tablet": False, "scale": 1},
    "4inch": {"w": 568, "h": 320, "fx": 1.0, "fy": 1.0, "col": 480.0, "tablet": False, "scale": 2},
    "tablet": {"w": 1024, "h": 768, "fx": 2.1333334, "fy": 2.4, "col": 844.8, "tablet": True, "scale": 1},
}
C, TL, BL, ML = (0.5, 0.5), (0.0, 1.0), (0.0, 0.0), (0.0, 0.5)
SCREEN_ITEMS = {
    "main menu": [
        ("play button-1.png", C, lambda d: (d["col"], 180 * d["fy"]), 1.0),
        ("more game button-1.png", C, lambda d: (d["col"], 130 * d["fy"]), 1.0),
        ("shop button-1.png", C, lambda d: (d["col"], 80 * d["fy"]), 1.3),
        ("game centre button-1.png", C, lambda d: (30 * d["fx"], 50 * d["fy"]), 1.0),
        ("music button-1.png", C, lambda d: (390 * d["fx"], 290 * d["fy"]), 1.0),
        ("sound button-1.png", C, lambda d: (444 * d["fx"], 290 * d["fy"]), 1.0),
    ],
    "game over": [
        ("play again button-1.png", C, lambda d: (d["col"], 180 * d["fy"]), 1.0),
        ("main menu button-1.png", C, lambda d: (d["col"], 130 * d["fy"]), 1.0),
        ("shop button-1.png", C, lambda d: (d["col"], 80 * d["fy"]), 1.3),
        ("game centre button-1.png", C, lambda d: (30 * d["fx"], 50 * d["fy"]), 1.0),
        ("score.png", C, lambda d: (160 * d["fx"], 202 * d["fy"]), 1.0),
        # a five-digit score; the tablet's 64-point cells leave room for four
        ("score number.png:5/4", BL, lambda d: (225 * d["fx"], 183 * d["fy"]), 1.0),
        ("bestscore.png", TL, lambda d: (10 * d["fx"], d["h"] - 10 * d["fy"]), 1.0),
        ("bestscore number.png:7", ML, lambda d: (135 * d["fx"], 300 * d["fy"]), 1.0),
        ("hiscore.png", TL, lambda d: (316 * d["fx"], d["h"] - 60 * d["fy"]), 1.0),
    ],
    "pause": [
        ("gamepaused.png", C, lambda d: (240 * d["fx"], 210 * d["fy"]), 1.0),
        ("main menu button-1.png", C, lambda d: (171 * d["fx"], 128 * d["fy"]), 1.0),
        ("resume button-1.png", C, lambda d: (310 * d["fx"], 128 * d["fy"]), 1.0),
        ("music button-1.png", C, lambda d: (390 * d["fx"], 290 * d["fy"]), 1.0),
        ("sound button-1.png", C, lambda d: (444 * d["fx"], 290 * d["fy"]), 1.0),
    ],
    "hud": [
        ("score.png", BL, lambda d: (5 * d["fx"], 275 * d["fy"]), 1.0),
        ("score number.png:5", BL, lambda d: (135 * d["fx"], 275 * d["fy"]), 1.0),
        ("=pause button-1.png", C, lambda d: (d["col"], 290 * d["fy"]), 1.0),
    ],
    "revive": [
        ("heart.png", BL, lambda d: (410 * d["fx"], 0), 1.0),
    ],
    "how to play": [
        ("howto.png", C, lambda d: (220 * d["fx"], 160 * d["fy"]), 1.0),
    ],
    "shop": [
        ("shop3.png", TL, lambda d: (183 * d["fx"], d["h"] - 10 * d["fy"]), 1.0),
        ("dragon live.png", C, lambda d: (153 * d["fx"], 175 * d["fy"]), 1.0),
        ("start with 10 lives.png", C, lambda d: (153 * d["fx"], 127 * d["fy"]), 1.0),
        ("revive.png", TL, lambda d: (0.6 * d["w"], d["h"] - 120 * d["fy"]), 1.0),
        ("back.png", C, lambda d: (d["w"] / 2 - 200 * d["fx"], d["h"] / 2 + 127 * d["fy"]), 1.0),
    ],
}


def placed_rect(item, dev):
    """The item's rectangle in points (x0, y0, x1, y1), y up."""
    spec, (ax, ay), pos, pulse = item
    fixed = spec.startswith("=")
    spec = spec.lstrip("=")
    name, _, glyphs = spec.partition(":")
    prof = {"scale": dev["scale"], "tablet": dev["tablet"]}
    f = engine_file(name, prof, exists) if fixed else engine_file(res(name, prof), prof, exists)
    p = png(f)
    w, h = p.width / float(dev["scale"]), p.height / float(dev["scale"])
    if glyphs:
        phone, _, tablet = glyphs.partition("/")
        count = int(tablet if (dev["tablet"] and tablet) else phone)
        cw = BY_NAME[f]["flags"]["cell"].split("x")
        w = count * int(cw[0]) / float(dev["scale"])
    x, y = pos(dev)
    w, h = w * pulse, h * pulse
    x0, y0 = x - ax * w, y - ay * h
    return f, (x0, y0, x0 + w, y0 + h)


class Screens(unittest.TestCase):

    def test_every_screen_item_lies_on_the_screen_and_clear_of_the_others(self):
        for screen, items in SCREEN_ITEMS.items():
            for dname, dev in DEVICES.items():
                rects = [placed_rect(it, dev) for it in items]
                for f, (x0, y0, x1, y1) in rects:
                    with self.subTest(screen=screen, device=dname, file=f):
                        self.assertGreaterEqual(x0, -0.5)
                        self.assertGreaterEqual(y0, -0.5)
                        self.assertLessEqual(x1, dev["w"] + 0.5)
                        self.assertLessEqual(y1, dev["h"] + 0.5)
                for i in range(len(rects)):
                    for j in range(i + 1, len(rects)):
                        a, b = rects[i][1], rects[j][1]
                        with self.subTest(screen=screen, device=dname, a=rects[i][0], b=rects[j][0]):
                            overlap_w = min(a[2], b[2]) - max(a[0], b[0])
                            overlap_h = min(a[3], b[3]) - max(a[1], b[1])
                            self.assertFalse(overlap_w > 0.5 and overlap_h > 0.5,
                                             "overlap of %.1f x %.1f points" % (overlap_w, overlap_h))


class Requests(unittest.TestCase):

    def test_every_requested_image_resolves_on_every_device(self):
        for mode, names in REQUESTED:
            for pname, prof in PROFILES.items():
                if mode == "tablet" and not prof["tablet"]:
                    continue
                for name in names:
                    with self.subTest(profile=pname, name=name, mode=mode):
                        if mode in ("res", "decoder"):
                            wanted = res(name, prof)
                            self.assertTrue(exists(wanted), wanted)
                            if mode == "res":
                                self.assertTrue(exists(engine_file(wanted, prof, exists)))
                        else:
                            f = engine_file(name, prof, exists)
                            self.assertTrue(exists(f), f)
                            if prof["scale"] == 2 and not name.endswith("-hd.png"):
                                self.assertTrue(f.endswith("-hd.png") or f.endswith("-hd.plist"),
                                                "high-resolution file for %s" % name)

    def test_four_inch_backdrop_and_loading_sheet(self):
        for pname, prof in PROFILES.items():
            with self.subTest(profile=pname):
                bg = res("bg1-iphone5.png" if prof["tall"] else "bg1.png", prof)
                self.assertTrue(exists(bg), bg)
                image = res("stage4.png", prof)
                sheet = image[:-len(".png")] + ".plist"
                self.assertTrue(exists(sheet), sheet)
                with open(os.path.join(ARGS.resources, sheet), "rb") as f:
                    meta = plistlib.load(f)["metadata"]
                self.assertEqual(engine_file(meta["textureFileName"], prof, exists),
                                 engine_file(image, prof, exists),
                                 "the sheet names the texture the loading screen loads")

    def test_tablet_sheets_hold_the_frames_asked_for(self):
        for sheet, frames in SHEET_FRAMES.items():
            names = sheet_names(sheet)
            for fr in frames:
                with self.subTest(sheet=sheet, frame=fr):
                    self.assertIn(fr, names)

    def test_tablet_sheets_give_every_frame_a_picture_of_its_own(self):
        # The tablet runner's eight run frames and the crow's seven wing
        # beats are frames of their own, not other frames' aliases: each
        # names a cell of the texture that no other frame uses, and its
        # picture differs from every other frame's.
        for sheet, frames in SHEET_FRAMES.items():
            with open(os.path.join(ARGS.resources, sheet), "rb") as f:
                plist = plistlib.load(f)
            tex = png(plist["metadata"]["textureFileName"], pixels=True)
            pictures = {}
            for fr in frames:
                with self.subTest(sheet=sheet, frame=fr):
                    self.assertIn(fr, plist["frames"], "an alias or missing")
                    x, y, w, h = (int(v) for v in rect(plist["frames"][fr]["textureRect"]))
                    cell = bytes(b"".join(bytes(tex.rows[y + j][x * 4:(x + w) * 4]) for j in range(h)))
                    self.assertTrue(any(cell[3::4]), "an empty cell")
                    self.assertNotIn(cell, pictures, "the same picture as %s" % pictures.get(cell))
                    pictures[cell] = fr

    def test_every_sound_exists(self):
        for s in SOUNDS:
            with self.subTest(sound=s):
                self.assertTrue(exists(s))

    def test_names_quoted_by_the_game_sources(self):
        root = os.path.join(ARGS.source or "", "Classes")
        if not ARGS.source or not os.path.isdir(root):
            self.skipTest("no game sources")
        frames = set()
        for e in MANIFEST:
            if e["kind"] == "plist":
                frames |= sheet_names(e["name"])
        pattern = re.compile(r'"([^"\\\n]+\.(?:png|plist|mp3))"')
        for dirpath, _dirs, files in os.walk(root):
            for fn in files:
                if not fn.endswith((".cpp", ".h", ".hpp", ".cc", ".mm")):
                    continue
                with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                    src = f.read()
                for m in pattern.finditer(src):
                    name = m.group(1).replace("%d", "1").replace("%i", "1")
                    if "/" in name or "%" in name:
                        continue
                    with self.subTest(source=fn, name=m.group(1)):
                        self.assertTrue(exists(name) or name in frames, name)


def rect(s):
    nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", s)]
    assert len(nums) == 4, s
    return tuple(nums)


def size(s):
    nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", s)]
    assert len(nums) == 2, s
    return tuple(nums)


def families():
    fams = {}
    for e in MANIFEST:
        if e["kind"] == "png":
            fams.setdefault(e["family"], {})[e["variant"]] = e
    return fams


def load_manifest(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 7:
                raise SystemExit("malformed manifest line: %r" % line)
            flags = {}
            if cols[6] != "-":
                for item in cols[6].split(","):
                    k, _, v = item.partition("=")
                    flags[k] = v if v else True
            e = {"name": cols[0], "kind": cols[1], "family": cols[2], "variant": cols[3],
                 "w": int(cols[4]) if cols[4] != "-" else None,
                 "h": int(cols[5]) if cols[5] != "-" else None, "flags": flags}
            if e["name"] in BY_NAME:
                raise SystemExit("manifest lists %s twice" % e["name"])
            MANIFEST.append(e)
            BY_NAME[e["name"]] = e


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--resources", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--source")
    ARGS, rest = ap.parse_known_args()
    load_manifest(ARGS.manifest)
    prog = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    r = prog.result
    failed = len(r.failures) + len(r.errors)
    print("%d passed, %d failed, %d skipped" % (r.testsRun - failed - len(r.skipped), failed,
                                              len(r.skipped)))
    return 0 if r.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
