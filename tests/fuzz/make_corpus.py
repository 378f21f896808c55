#!/usr/bin/env python3
"""Writes the seed corpora of every fuzz target into corpus/<target>/ (or
into the folder named as its one argument, to compare with the committed
corpus: python3 tests/fuzz/make_corpus.py /tmp/c && diff -r /tmp/c
tests/fuzz/corpus, which then names only the fuzzers' finds).

Seeds named "ok-*" are valid inputs the readers must accept, "bad-*" broken
ones they must refuse; the replay test checks both. Inputs a fuzzer found
("found-*", kept from scripts/fuzz.sh runs) are left as they are: the seeds
are made afresh, whatever else is there stays. Run it again after changing
it: python3 tests/fuzz/make_corpus.py

The targets: inflate, gzip, vxz, base64, tga and pvr (the engine's small
readers); bmfont; spritesheet; particles (the target's resources hold
"spark.png", an image, and "notes.png", no image; "fire.png" is in its
texture cache); tmx and tilemapatlas; plist; gamestore (the game's stored
defaults and leaderboard); image; sound (AIFF, 8SVX and VOC files read for
their samples within 1 MiB).
"""
import base64
import datetime
import gzip
import os
import plistlib
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")
TARGETS = ("inflate", "gzip", "vxz", "base64", "tga", "pvr", "bmfont", "spritesheet", "particles", "tmx",
           "tilemapatlas", "plist", "gamestore", "image", "sound")


def write(target, name, data):
    """One seed; a text is written as UTF-8."""
    if isinstance(data, str):
        data = data.encode()
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pattern(n, seed=7):
    out = bytearray(n)
    x = seed
    for i in range(n):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = ((i % 61) ^ (x >> 16)) & 0x3F
    return bytes(out)


def gz(data, mtime=0):
    """gzip without a time stamp, so that the seeds come out the same every run."""
    return gzip.compress(data, compresslevel=9, mtime=mtime)


def xml(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_XML)


def binary(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_BINARY)


def chunk(kind, data):
    """A PNG chunk."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


# ---------------------------------------------------------------------------
# The engine's small readers: inflate, gzip, VXZ, base64, TGA, PVR

def inflate_seeds():
    text = b"the quick brown fox jumps over the lazy dog " * 20
    z = zlib.compress(text, 9)
    write("inflate", "ok-zlib-text", z)
    write("inflate", "ok-gzip-text", gz(text))
    write("inflate", "ok-zlib-pattern", zlib.compress(pattern(3000), 9))
    write("inflate", "ok-zlib-stored", zlib.compress(b"stored block", 0))
    write("inflate", "ok-zlib-grows", zlib.compress(bytes(5000), 9))  # many doublings of a 64-byte buffer
    write("inflate", "ok-zlib-empty-stream", zlib.compress(b"", 9))  # nothing, and no buffer left
    write("inflate", "ok-gzip-empty-stream", gz(b""))
    write("inflate", "bad-empty", b"")
    write("inflate", "bad-header-only", z[:2])
    write("inflate", "bad-truncated", z[: len(z) // 2])
    write("inflate", "bad-no-checksum", z[:-4])
    bad_adler = bytearray(z)
    bad_adler[-1] ^= 0xFF
    write("inflate", "bad-checksum", bytes(bad_adler))
    write("inflate", "bad-garbage", b"this is not a compressed stream")
    # A zlib header asking for a preset dictionary.
    write("inflate", "bad-dictionary", bytes([0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00]))


def gzip_seeds():
    text = b"gzip file contents, " * 50
    g = gz(text)
    write("gzip", "ok-small", g)
    write("gzip", "ok-pattern", gz(pattern(5000)))
    write("gzip", "ok-two-members", gz(b"first member ") + gz(b"second member"))
    write("gzip", "ok-empty-content", gz(b""))
    write("gzip", "ok-plain-file", b"not compressed: read as it is")
    write("gzip", "ok-empty-file", b"")
    write("gzip", "bad-cut-short", g[: len(g) // 2])
    write("gzip", "bad-no-trailer", g[:-8])
    bad_crc = bytearray(g)
    bad_crc[-6] ^= 0x55
    write("gzip", "bad-crc", bytes(bad_crc))
    write("gzip", "bad-header-only", g[:10])


def vxz(payload, compression=0, version=2, length=None, stream=None):
    if length is None:
        length = len(payload)
    if stream is None:
        stream = zlib.compress(payload, 9)
    return b"VXZ!" + struct.pack(">HHII", compression, version, 0, length) + stream


def vxz_seeds():
    payload = pattern(2000)
    write("vxz", "ok-version-0", vxz(payload, version=0))
    write("vxz", "ok-version-2", vxz(payload, version=2))
    write("vxz", "ok-text", vxz(b"a small VXZ payload " * 10, version=1))
    write("vxz", "ok-empty-payload", vxz(b""))
    write("vxz", "bad-version-3", vxz(payload, version=3))
    write("vxz", "bad-compression-1", vxz(payload, compression=1))
    write("vxz", "bad-signature", b"VXZ?" + vxz(payload)[4:])
    write("vxz", "bad-short-header", vxz(payload)[:12])
    write("vxz", "bad-empty", b"")
    write("vxz", "bad-length-too-large", vxz(payload, length=2001))
    write("vxz", "bad-length-too-small", vxz(payload, length=1999))
    write("vxz", "bad-length-huge", vxz(payload, length=0xFFFFFFFF))
    whole = vxz(payload)
    write("vxz", "bad-stream-cut", whole[: 16 + (len(whole) - 16) // 2])
    write("vxz", "bad-gzip-stream", vxz(payload, stream=gz(payload)))


def base64_seeds():
    write("base64", "ok-Man", b"TWFu")
    write("base64", "ok-Ma", b"TWE=")
    write("base64", "ok-M", b"TQ==")
    write("base64", "ok-line-break", b"TW\nFu")
    write("base64", "ok-empty", b"")
    write("base64", "ok-long", b"VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4=\r\n" * 8)
    write("base64", "ok-after-padding", b"TWE=ignored")
    write("base64", "bad-six-bits", b"TWF")
    write("base64", "bad-two-bits", b"T=")
    write("base64", "bad-trailing-one", b"TWFuT")


def tga_header(image_type, w, h, depth, descriptor=0, id_length=0, map_type=0, map_length=0, map_entry=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, image_type, 0, map_length, map_entry, 0, 0, w, h,
                       depth, descriptor)


def tga_seeds():
    write("tga", "ok-type2-24", tga_header(2, 2, 2, 24) + bytes(range(12)))
    write("tga", "ok-type2-32-top-first", tga_header(2, 2, 3, 32, 0x20) + pattern(24))
    write("tga", "ok-type3-grey", tga_header(3, 4, 4, 8) + pattern(16))
    write("tga", "ok-type10-runs", tga_header(10, 4, 2, 24) + bytes([0x83, 1, 2, 3, 0x03]) + pattern(12))
    write("tga", "ok-type10-32-top-first", tga_header(10, 3, 3, 32, 0x20) + bytes([0x88, 9, 8, 7, 6]))
    write("tga", "ok-id-field", tga_header(2, 1, 1, 24, id_length=4) + b"name" + bytes([1, 2, 3]))
    write("tga", "ok-colour-map-skipped",
          tga_header(2, 1, 1, 24, map_type=1, map_length=2, map_entry=24) + bytes(6) + bytes([1, 2, 3]))
    write("tga", "bad-type1-indexed", tga_header(1, 2, 2, 8) + bytes(4))
    write("tga", "bad-type9", tga_header(9, 2, 2, 8) + bytes(4))
    write("tga", "bad-short-header", tga_header(2, 2, 2, 24)[:10])
    write("tga", "bad-empty", b"")
    write("tga", "bad-negative-width", tga_header(2, 0xFFFF, 2, 24) + bytes(12))
    write("tga", "bad-zero-height", tga_header(2, 2, 0, 24) + bytes(12))
    write("tga", "bad-depth-12", tga_header(2, 2, 2, 12) + bytes(12))
    write("tga", "bad-pixels-short", tga_header(2, 2, 2, 24) + bytes(11))
    write("tga", "bad-huge-sides", tga_header(2, 32767, 32767, 32) + bytes(64))
    # A packet running past the last pixel fills the image and stops.
    write("tga", "ok-rle-past-last-pixel", tga_header(10, 2, 2, 24) + bytes([0x84, 1, 2, 3]) + bytes(9))
    # A run-length stream ending early stops there: the image is read.
    write("tga", "ok-rle-ends-early", tga_header(10, 4, 4, 24) + bytes([0x83, 1, 2, 3, 0x02, 1, 2]))


def pvr(width, height, pixel_type, payload, flags=0, alpha=0xFF, tag=b"PVR!", data_length=None, mipmaps=1):
    if data_length is None:
        data_length = len(payload)
    header = struct.pack("<IIIIIIIIIII", 52, height, width, mipmaps, pixel_type | flags, data_length, 32, 0, 0, 0,
                         alpha)
    return header + tag + struct.pack("<I", 1) + payload


def level_sizes(w, h, bpp, bw=1, bh=1):
    sizes = []
    while True:
        sizes.append(max(w // bw, 2) * max(h // bh, 2) * (bw * bh * bpp // 8))
        if w == 1 and h == 1:
            return sizes
        w, h = max(w // 2, 1), max(h // 2, 1)


def pvr_seeds():
    write("pvr", "ok-rgba8888-8x8-all-levels", pvr(8, 8, 0x12, pattern(sum(level_sizes(8, 8, 32)))))
    write("pvr", "ok-rgb565-16x8", pvr(16, 8, 0x13, pattern(16 * 8 * 2)))
    write("pvr", "ok-a8-15-levels", pvr(4, 4, 0x1B, pattern(16 + 14 * 4)))
    write("pvr", "ok-pvrtc4-64", pvr(64, 64, 0x19, pattern(sum(level_sizes(64, 64, 4, 4, 4)))))
    write("pvr", "ok-pvrtc2-32", pvr(32, 32, 0x18, pattern(sum(level_sizes(32, 32, 2, 8, 4)))))
    write("pvr", "ok-bgra8888", pvr(4, 4, 0x1A, pattern(64)))
    write("pvr", "ok-flipped", pvr(4, 4, 0x10, pattern(32), flags=0x00010000))
    write("pvr", "ok-npot-ai88", pvr(6, 4, 0x17, pattern(48)))
    write("pvr", "bad-short", pvr(4, 4, 0x12, b"")[:40])
    write("pvr", "bad-empty", b"")
    write("pvr", "bad-tag", pvr(4, 4, 0x12, pattern(64), tag=b"PVR?"))
    write("pvr", "bad-unsupported-type", pvr(4, 4, 0x14, pattern(64)))
    write("pvr", "bad-data-past-end", pvr(4, 4, 0x12, pattern(64), data_length=65))
    write("pvr", "bad-no-data", pvr(4, 4, 0x12, b""))
    write("pvr", "bad-zero-width", pvr(0, 4, 0x12, pattern(64)))
    write("pvr", "bad-oversized", pvr(8192, 8192, 0x12, pattern(64)))
    write("pvr", "bad-16-levels", pvr(4, 4, 0x1B, pattern(16 + 15 * 4)))
    write("pvr", "bad-level-short", pvr(8, 8, 0x12, pattern(256 + 10)))


# ---------------------------------------------------------------------------
# Bitmap fonts: "ok-*" .fnt files must give a configuration, "bad-*" ones
# none. Some "ok-*" seeds carry lines the reader skips or survives (codes
# beyond the table, huge numbers, carriage returns, lines cut short).

INFO = ('info face="Seed" size=24 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=1,1\n')
COMMON = "common lineHeight=26 base=20 scaleW=256 scaleH=128 pages=1 packed=0\n"
PAGE = 'page id=0 file="seed.png"\n'


def chars(codes):
    lines = ["chars count=%d\n" % len(codes)]
    for i, c in enumerate(codes):
        lines.append("char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                     "xadvance=%-5d page=0  chnl=15\n" % (c, (i * 14) % 240, (i // 17) * 26, 12, 20, 1, 3, 13))
    return "".join(lines)


def kernings(pairs):
    lines = ["kernings count=%d\n" % len(pairs)]
    for a, b, n in pairs:
        lines.append("kerning first=%d  second=%d  amount=%d\n" % (a, b, n))
    return "".join(lines)


def bmfont_texts():
    font = INFO + COMMON + PAGE + chars(range(32, 127)) + kernings([(65, 86, -2), (86, 65, -2), (84, 111, -3)])
    yield "ok-font.fnt", font
    yield "ok-crlf.fnt", font.replace("\n", "\r\n")
    yield "ok-no-kerning.fnt", COMMON + PAGE + chars([48, 49, 50])
    yield "ok-page-only.fnt", 'page id=0 file="a.png"'
    yield "ok-folder.fnt", COMMON + 'page id=0 file="fonts/../seed.png"\n' + chars([65])
    yield "ok-odd-lines.fnt", (
        COMMON + PAGE +
        "char id=2048 x=1 y=1 width=1 height=1 xoffset=1 yoffset=1 xadvance=1\n"
        "char id=-1 x=1\n"
        "char id=99999999999999999999999 x=1\n"
        "char id=65 x=99999999999999999999 y=-99999999999999999999 width=+3 height= 4 xoffset=-x\n"
        "char id=66\n"
        "char\n"
        "kerning first=65\n"
        "kerning first=65 second=66 amount=1\n"
        "kerning first=65 second=66 amount=2\n"
        "common lineHeight=-4 base=0 scaleW=1 scaleH=1 pages=1\n"
        "something else=1=2=3=4\n"
        "\n\n")
    yield "ok-utf8-name.fnt", COMMON + 'page id=0 file="gl\xc3\xbcphs.png"\n'
    yield "ok-two-page-lines.fnt", COMMON + 'page id=0 file="first.png"\n' + PAGE
    # Joined to the font's folder, a name with a slash at its start stays in it.
    yield "ok-slash-name.fnt", COMMON + 'page id=0 file="/etc/passwd"\n'
    yield "bad-empty.fnt", ""
    yield "bad-no-page.fnt", INFO + COMMON + chars([65, 66])
    yield "bad-two-pages.fnt", COMMON.replace("pages=1", "pages=2") + PAGE
    yield "bad-page-id.fnt", COMMON + 'page id=1 file="seed.png"\n'
    yield "bad-unquoted.fnt", COMMON + "page id=0 file=seed.png\n"
    yield "bad-one-quote.fnt", COMMON + 'page id=0 file="seed.png\n'
    yield "bad-empty-name.fnt", COMMON + 'page id=0 file=""\n'
    yield "bad-climbs-out.fnt", COMMON + 'page id=0 file="../../etc/passwd"\n'
    yield "bad-too-wide.fnt", COMMON.replace("scaleW=256", "scaleW=4096") + PAGE
    yield "bad-huge-height.fnt", COMMON.replace("scaleH=128", "scaleH=99999999999999999999") + PAGE
    yield "bad-no-page-count.fnt", "common lineHeight=26 base=20\n" + PAGE
    yield "bad-invalid-utf8.fnt", COMMON + PAGE + 'info face="\xff\xfe"\n'
    yield "bad-surrogate.fnt", COMMON + PAGE + 'info face="\xed\xa0\x80"\n'


def bmfont_seeds():
    for name, text in bmfont_texts():
        write("bmfont", name, text.encode("latin-1"))


# ---------------------------------------------------------------------------
# Sprite sheets: "ok-*" sheets must give at least one frame, "bad-*" ones
# none. Some "ok-*" seeds mix good entries with entries of the wrong types,
# which are skipped one by one.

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


def spritesheet_seeds():
    write("spritesheet", "ok-format0", xml(format0()))
    write("spritesheet", "ok-format0-binary", binary(format0()))
    write("spritesheet", "ok-format1", xml({"metadata": {"format": 1},
                             "frames": {"f.png": {"frame": "{{0,0},{8,8}}", "offset": "{0,0}",
                                                  "sourceSize": "{8,8}", "rotated": True}}}))
    write("spritesheet", "ok-format2", xml(format2()))
    write("spritesheet", "ok-format2-binary", binary(format2()))
    write("spritesheet", "ok-format3-aliases", xml(format3()))
    write("spritesheet", "ok-format-as-text", xml({"metadata": {"format": "2"},
                                    "frames": {"t.png": {"frame": "{{0,0},{4,4}}"}}}))
    # Entries and values of the wrong types next to a good entry.
    write("spritesheet", "ok-wrong-types", xml({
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
    write("spritesheet", "ok-metadata-not-a-dictionary", xml({"metadata": "format 3",
                                               "frames": {"a.png": {"x": 1, "width": 2, "height": 2}}}))
    write("spritesheet", "ok-malformed-strings", xml({"metadata": {"format": 2},
                                       "frames": {"m.png": {"frame": "{{1,2},{3}}", "offset": "{nan,1}",
                                                            "sourceSize": "{1e39,2}", "rotated": 2}}}))
    write("spritesheet", "ok-extreme-numbers", xml({"frames": {"e.png": {"x": 1e300, "y": -1e300, "width": 2 ** 62,
                                                          "height": -(2 ** 63), "originalWidth": -(2 ** 31),
                                                          "originalHeight": -(2 ** 63)}}}))

    write("spritesheet", "bad-format-4", xml({"metadata": {"format": 4}, "frames": format0()["frames"]}))
    write("spritesheet", "bad-format-negative", xml({"metadata": {"format": -1}, "frames": format0()["frames"]}))
    write("spritesheet", "bad-frames-not-a-dictionary", xml({"frames": ["a.png", "b.png"]}))
    write("spritesheet", "bad-no-frames", xml({"metadata": {"format": 0}}))
    write("spritesheet", "bad-root-array", xml([format0()]))
    write("spritesheet", "bad-root-string", xml("frames"))
    write("spritesheet", "bad-only-wrong-types", xml({"frames": {"a": 1, "b": "x", "c": [], "d": False}}))
    write("spritesheet", "bad-empty", b"")
    write("spritesheet", "bad-garbage", b"\x00\x01bplist00\xff\xfe<plist>")
    full = xml(format2())
    write("spritesheet", "bad-truncated-xml", full[: len(full) // 2])
    binary_sheet = binary(format2())
    write("spritesheet", "bad-truncated-binary", binary_sheet[: len(binary_sheet) - 12])
    # A key with a NUL inside: the whole list is refused.
    write("spritesheet", "bad-nul-in-key", binary({"frames": {"a\x00.png": {"x": 0, "y": 0, "width": 4, "height": 4}}}))
    # Deep nesting beyond what the reader takes.
    deep = b"<?xml version=\"1.0\"?><plist version=\"1.0\">" + b"<array>" * 600 + b"</array>" * 600 + b"</plist>"
    write("spritesheet", "bad-deep-nesting", deep)


# ---------------------------------------------------------------------------
# Particle property lists: "ok-*" lists must give an emitter, "bad-*" ones
# must be refused, each with a log line and without an assertion.

def flat_png(width, height, rgba):
    """A PNG of one colour, 8-bit RGBA."""
    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def grey_png(side):
    """A PNG of side x side grey pixels, all 0, deflated a row at a time."""
    deflate = zlib.compressobj(9)
    row = bytes(side + 1)
    idat = b"".join(deflate.compress(row) for _ in range(side)) + deflate.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))


# The most an embedded image file may inflate to (kMaxParticleImageFileBytes).
MAX_IMAGE_FILE_BYTES = 2048 * (2048 * 4 + 1) + (1 << 20)


def progressive_jpeg(scans):
    """A 16 x 16 grey progressive JPEG of `scans` scans: the DC coefficients,
    then the same AC scan again and again (each one end-of-band run over the
    four blocks), as a file of thousands of scans may be."""
    def segment(code, body):
        return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body

    def scan(ss, se, data):
        return segment(0xDA, bytes([1, 1, 0x00, ss, se, 0])) + data
    head = b"\xFF\xD8" + segment(0xDB, b"\x00" + bytes([1] * 64))
    head += segment(0xC2, bytes([8]) + struct.pack(">HH", 16, 16) + bytes([1, 1, 0x11, 0]))
    # DC: one code "0" for a difference of 0; AC: one code "0" for a run of
    # four blocks (EOB2, no extra bits as the run is exactly 4).
    head += segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0x00]))
    head += segment(0xC4, bytes([0x10, 1] + [0] * 15 + [0x20]))
    dc = scan(0, 0, bytes([0x0F]))   # four blocks of "0", padded with ones
    ac = scan(1, 63, bytes([0x7F]))  # one run, padded with ones
    return head + dc + ac * (scans - 1) + b"\xFF\xD9"


def gravity():
    """Every key of the format, gravity mode."""
    return {
        "maxParticles": 120, "angle": 90.0, "angleVariance": 10.0, "duration": -1.0,
        "blendFuncSource": 770, "blendFuncDestination": 1,
        "startColorRed": 0.76, "startColorGreen": 0.25, "startColorBlue": 0.12, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": 0.0, "finishColorGreen": 0.0, "finishColorBlue": 0.0, "finishColorAlpha": 1.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "startParticleSize": 54.0, "startParticleSizeVariance": 10.0,
        "finishParticleSize": -1.0, "finishParticleSizeVariance": 0.0,
        "sourcePositionx": 240.0, "sourcePositiony": 60.0,
        "sourcePositionVariancex": 40.0, "sourcePositionVariancey": 20.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "emitterType": 0, "gravityx": 0.0, "gravityy": -90.0, "speed": 60.0, "speedVariance": 20.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "particleLifespan": 3.0, "particleLifespanVariance": 0.25,
        "textureFileName": "fire.png",
    }


def radius():
    d = gravity()
    d.update({"emitterType": 1, "maxRadius": 100.0, "maxRadiusVariance": 10.0, "minRadius": -1.0,
              "rotatePerSecond": 90.0, "rotatePerSecondVariance": 5.0})
    return d


def embedded(data, name="embedded-spark.png"):
    d = gravity()
    d["textureFileName"] = name
    d["textureImageData"] = base64.b64encode(data).decode("ascii")
    return d


def edited(**changes):
    d = gravity()
    for key, value in changes.items():
        if value is None:
            d.pop(key, None)
        else:
            d[key] = value
    return d


def particle_seeds():
    image = flat_png(8, 8, (255, 200, 80, 255))
    write("particles", "ok-gravity", xml(gravity()))
    write("particles", "ok-gravity-binary", binary(gravity()))
    write("particles", "ok-radius", xml(radius()))
    write("particles", "ok-radius-binary", binary(radius()))
    write("particles", "ok-embedded-gzip", xml(embedded(gz(image))))
    write("particles", "ok-embedded-zlib-binary", binary(embedded(zlib.compress(image))))
    write("particles", "ok-minimal", xml({"maxParticles": 1, "textureFileName": "fire.png"}))
    write("particles", "ok-numbers-as-text", xml(edited(maxParticles="50", angle=" 45.5", speed="12px")))
    # Keys of the other mode are not read, whatever their type.
    write("particles", "ok-other-mode-ignored", xml(edited(emitterType=1, gravityx={"x": 1}, speed=[1, 2])))
    write("particles", "ok-lifespan-zero", xml(edited(particleLifespan=0.0)))

    write("particles", "bad-empty", b"")
    write("particles", "bad-garbage", b"\x00\x01not a property list at all")
    write("particles", "bad-root-array", xml([gravity()]))
    write("particles", "bad-truncated-xml", xml(gravity())[:300])
    write("particles", "bad-truncated-binary", binary(gravity())[:-20])
    write("particles", "bad-count-missing", xml(edited(maxParticles=None)))
    write("particles", "bad-count-zero", xml(edited(maxParticles=0)))
    write("particles", "bad-count-negative", xml(edited(maxParticles=-5)))
    write("particles", "bad-count-huge", binary(edited(maxParticles=2 ** 40)))
    write("particles", "bad-count-beyond-cap", xml(edited(maxParticles=100001)))
    write("particles", "bad-emitter-type", xml(edited(emitterType=2)))
    write("particles", "bad-no-texture-name", xml(edited(textureFileName=None)))
    write("particles", "bad-texture-name-number", xml(edited(textureFileName=12)))
    write("particles", "bad-angle-dictionary", xml(edited(angle={"a": 1})))
    write("particles", "bad-duration-words", xml(edited(duration="forever")))
    write("particles", "bad-speed-boolean", binary(edited(speed=True)))
    # Text that is no finite decimal number, though the C library reads it.
    write("particles", "bad-angle-infinity-text", xml(edited(angle="inf")))
    write("particles", "bad-duration-beyond-double-text", xml(edited(duration="1e999")))
    write("particles", "bad-gravity-infinite", binary(edited(gravityy=float("inf"))))
    write("particles", "bad-life-nan", binary(edited(particleLifespan=float("nan"))))
    # Beyond float: read as the largest float, as every number of a list is.
    write("particles", "ok-size-beyond-float", binary(edited(startParticleSize=1e300)))
    d = embedded(b"")
    d["textureImageData"] = "QUJDR"
    write("particles", "bad-base64", xml(d))
    d = embedded(b"")
    d["textureImageData"] = 7
    write("particles", "bad-image-data-number", xml(d))
    write("particles", "bad-compressed", xml(embedded(b"plain bytes, not zlib or gzip")))
    write("particles", "bad-compressed-truncated", xml(embedded(gz(image)[:-12])))
    write("particles", "bad-image", xml(embedded(gz(b"this is no image file"))))
    write("particles", "bad-image-truncated", binary(embedded(zlib.compress(image[:40]))))

    # The texture by its name: a file of the resources, or none to be had.
    write("particles", "ok-named-file", xml(edited(textureFileName="spark.png")))
    write("particles", "bad-texture-missing", xml(edited(textureFileName="gone.png")))
    write("particles", "bad-texture-absolute", xml(edited(textureFileName="/etc/hostname")))
    write("particles", "bad-texture-outside", xml(edited(textureFileName="../spark.png")))
    write("particles", "bad-texture-only-suffix", xml(edited(textureFileName="-hd")))
    write("particles", "bad-texture-folder", xml(edited(textureFileName=".")))
    write("particles", "bad-texture-not-an-image", xml(edited(textureFileName="notes.png")))
    # A name outside the resources is never opened; its embedded image serves.
    write("particles", "ok-embedded-name-absolute", xml(embedded(gz(image), name="/etc/hostname")))
    write("particles", "bad-emitter-type-seven", xml(edited(emitterType=7)))
    write("particles", "bad-emitter-type-minus-one", binary(edited(emitterType=-1)))
    # Embedded images that are none.
    d = embedded(b"")
    d["textureImageData"] = ""
    write("particles", "bad-image-data-empty", xml(d))
    d = embedded(b"")
    d["textureImageData"] = "%%% ~~~ %%%"
    write("particles", "bad-image-data-no-letters", xml(d))
    d = embedded(b"")
    d["textureImageData"] = gz(image)
    write("particles", "bad-image-data-bytes", binary(d))
    write("particles", "bad-compressed-nothing", xml(embedded(zlib.compress(b""))))
    write("particles", "bad-image-png-header-only", xml(embedded(zlib.compress(image[:33]))))
    write("particles", "bad-image-png-cut", binary(embedded(gz(image[:-20]))))
    # Embedded images beyond a particle image's size: refused from the header,
    # or when inflating passes what such an image's file may hold.
    write("particles", "bad-image-huge", xml(embedded(gz(grey_png(16384)))))
    write("particles", "bad-image-wider-than-the-largest", xml(embedded(zlib.compress(flat_png(2049, 1, (9, 9, 9, 255))))))
    # Progressive JPEGs: 100 scans decode, one more is refused (each scan
    # is a pass over the whole image).
    write("particles", "ok-image-jpeg-of-100-scans", xml(embedded(gz(progressive_jpeg(100)), name="embedded.jpg")))
    write("particles", "bad-image-jpeg-of-many-scans", xml(embedded(gz(progressive_jpeg(101)), name="embedded.jpg")))
    write("particles", "bad-image-inflates-past-the-bound", binary(embedded(zlib.compress(bytes(MAX_IMAGE_FILE_BYTES + 1), 9))))


# ---------------------------------------------------------------------------
# Tile maps. tmx seeds are a map and its tileset files, each file after a
# line "=====": the first is "map.tmx", then "t1.tsx", "t2.tsx", ... The
# tileset image the target offers is "tiles.png", 64 x 64 pixels.
# tilemapatlas seeds are TGA files. "ok-*" must give a map, "bad-*" must be
# refused.

SEP = "\n=====\n"


def gids(values):
    return b"".join(struct.pack("<I", v) for v in values)


def data_element(values, compression=None):
    raw = gids(values)
    if compression == "gzip":
        raw = gzip.compress(raw, mtime=0)
    elif compression == "zlib":
        raw = zlib.compress(raw)
    attr = ' compression="%s"' % compression if compression else ""
    return '<data encoding="base64"%s>\n   %s\n  </data>' % (attr, base64.b64encode(raw).decode())


def layer(name, w, h, values, compression=None, attrs="", inside=""):
    return ' <layer name="%s" width="%d" height="%d"%s>\n  %s%s\n </layer>\n' % (
        name, w, h, attrs, inside, data_element(values, compression))


def tileset(first, tw=16, th=16, name="t", image="tiles.png", spacing=0, margin=0, inside=""):
    return (' <tileset name="%s" firstgid="%d" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d">\n'
            '  <image source="%s"/>\n%s </tileset>\n' % (name, first, tw, th, spacing, margin, image, inside))


def tmx(body, orientation="orthogonal", w=4, h=3, tw=16, th=16):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.0" orientation="%s" width="%d" '
            'height="%d" tilewidth="%d" tileheight="%d">\n%s</map>\n' % (orientation, w, h, tw, th, body))


def tmx_seeds():
    grid = [1, 2, 0, 4, 5, 0, 7, 8, 16, 0, 3, 1]
    props = ' <properties><property name="music" value="farm"/></properties>\n'
    write("tmx", "ok-ortho-base64", tmx(props + tileset(1) + layer("ground", 4, 3, grid)))
    write("tmx", "ok-gzip", tmx(tileset(1) + layer("ground", 4, 3, grid, "gzip")))
    write("tmx", "ok-zlib", tmx(tileset(1) + layer("ground", 4, 3, grid, "zlib")))
    write("tmx", "ok-iso-vertexz", tmx(tileset(1) + layer(
        "ground", 4, 3, grid, inside='<properties><property name="vx_vertexz" value="automatic"/>'
        '<property name="vx_alpha_func" value="0.5"/></properties>\n  '), "isometric"))
    write("tmx", "ok-hex", tmx(tileset(1) + layer("ground", 4, 3, grid), "hexagonal"))
    write("tmx", "ok-two-tilesets", tmx(
        tileset(1, name="a") + tileset(17, name="b") + layer("a", 4, 3, grid) +
        layer("b", 4, 3, [17, 18, 0, 0, 32, 0, 0, 0, 0, 0, 0, 20], attrs=' opacity="0.5" x="1" y="1"') +
        layer("hidden", 4, 3, grid, attrs=' visible="0"')))
    # Flipped tiles as an editor writes them (flip bits in the three highest
    # bits of the GID, kept as they stand), and a layer whose tiles stand in
    # chunks (a map of no fixed size), left out.
    write("tmx", "ok-flipped-tiles", tmx(tileset(1) + layer(
        "ground", 4, 3, [0x80000001, 0x40000002, 0x20000003, 0xE0000004, 1, 2, 0, 0, 5, 6, 7, 8], "zlib")))
    write("tmx", "ok-layer-in-chunks", tmx(
        tileset(1) + ' <layer name="endless" width="4" height="3">\n  <data encoding="base64" compression="zlib">'
        '<chunk x="0" y="0" width="4" height="3">%s</chunk></data>\n </layer>\n' %
        base64.b64encode(zlib.compress(gids(grid))).decode() + layer("ground", 4, 3, grid)))
    write("tmx", "ok-spacing-margin", tmx(tileset(1, tw=14, th=14, spacing=2, margin=1) + layer("g", 4, 3, grid)))
    write("tmx", "ok-objects-and-tiles", tmx(
        tileset(1, inside='  <tile id="3"><properties><property name="solid" value="1"/></properties></tile>\n'
                          '  <properties><property name="after" value="tile"/></properties>\n') +
        layer("ground", 4, 3, grid) +
        ' <objectgroup name="spawns" x="1" y="1">\n'
        '  <object name="crow" type="bird" x="10" y="20" width="16" height="16">\n'
        '   <properties><property name="x" value="5"/></properties>\n  </object>\n'
        '  <object x="-5" y="99999999999"/>\n </objectgroup>\n'))
    write("tmx", "ok-external-tileset", tmx(' <tileset firstgid="1" source="t1.tsx"/>\n' + layer("g", 4, 3, grid)) +
          SEP + '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset>\n')
    # Chains and cycles: t1 names t2, t2 names itself, t1 and the map, then
    # the real tileset.
    write("tmx", "ok-tileset-cycles", tmx(' <tileset firstgid="1" source="t1.tsx"/>\n' + layer("g", 4, 3, grid)) +
          SEP + '<tileset source="t2.tsx"/>' +
          SEP + '<set><tileset source="t2.tsx"/><tileset source="t1.tsx"/><tileset source="map.tmx"/>'
                '<tileset name="deep" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset></set>\n')
    write("tmx", "ok-hostile-layers", tmx(
        tileset(1) + layer("ok", 4, 3, grid) +
        ' <layer name="short" width="4" height="3">' + data_element([1]) + '</layer>\n'
        ' <layer name="none" width="4" height="3"></layer>\n'
        ' <layer name="csv" width="4" height="3"><data encoding="csv">1,2</data></layer>\n'
        ' <layer name="two" width="1" height="1">' + data_element([1]) + data_element([2]) + '</layer>\n' +
        data_element([1, 1]) + layer("beyond", 4, 3, [99] * 12)))
    # What a map may cost: data that inflates past its layer, many tilesets,
    # layers past the map's tiles, tileset references past the limit, large
    # layers that are empty or nearly so.
    bomb = base64.b64encode(zlib.compress(b"\0" * (1 << 20), 9)).decode()
    write("tmx", "ok-data-past-its-layer", tmx(
        tileset(1) + ' <layer name="bomb" width="1" height="1"><data encoding="base64" compression="zlib">%s'
        '</data></layer>\n' % bomb + layer("ground", 4, 3, grid)))
    write("tmx", "ok-many-tilesets", tmx(
        "".join(tileset(1 + 16 * k, name="t%d" % k) for k in range(24)) + layer("ground", 4, 3, grid)))
    write("tmx", "ok-layers-past-the-maps-tiles", tmx(
        tileset(1) + layer("ground", 4, 3, grid) +
        "".join(' <layer name="big%d" width="2048" height="2048"><data encoding="base64">AAAA</data></layer>\n' % i
                for i in range(6)) + layer("late", 4, 3, grid), w=2048, h=2048))
    # Two references to t1, which names t2 130 times: 262 references.
    write("tmx", "ok-tileset-references-past-the-limit", tmx(
        '<tileset source="t1.tsx"/>\n' * 2 + layer("g", 4, 3, grid)) +
        SEP + "<s>" + '<tileset source="t2.tsx"/>\n' * 130 + "</s>" +
        SEP + '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset>\n')
    # 256 x 256 GIDs are the smallest array kept only by its pages that
    # hold a tile.
    sparse = [0] * (256 * 256)
    sparse[5] = 3
    sparse[200 * 256 + 9] = 16
    write("tmx", "ok-large-sparse-layer", tmx(
        tileset(1) + layer("sparse", 256, 256, sparse, "zlib") + layer("empty", 256, 256, [0] * (256 * 256), "gzip"),
        w=256, h=256))
    # One tileset file named often (read once, each reference giving its
    # tileset and tile properties), tileset files past the map's budget of
    # tilesets, and properties without an owner (one line and a count).
    one = '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/>' \
          '<tile id="2"><properties><property name="k" value="v"/></properties></tile></tileset>\n'
    write("tmx", "ok-tileset-file-named-often", tmx(
        "".join('<tileset firstgid="%d" source="t1.tsx"/>\n' % (1 + 16 * k) for k in range(60)) +
        layer("g", 4, 3, grid)) + SEP + one)
    # Nine references to t1, which names t2 16 times, which holds 32
    # tilesets: 4,608 tilesets.
    write("tmx", "bad-tileset-budget-tilesets", tmx(
        '<tileset source="t1.tsx"/>\n' * 9 + layer("g", 4, 3, grid)) +
        SEP + "<s>" + '<tileset source="t2.tsx"/>\n' * 16 + "</s>" +
        SEP + "<s>" + '<tileset tilewidth="16" tileheight="16"/>' * 32 + "</s>\n")
    # The target's budget is the usual one scaled down (16 references, 16 KiB
    # parsed, 256 tilesets, 1,024 tile and property elements): sixteen
    # references to a file of 70 tiles (1,120 elements in 9 KB), and to a
    # file of 1.3 KB (21 KB parsed).
    tiles = "<tile/>" * 70
    write("tmx", "bad-tileset-budget-properties", tmx(
        '<tileset source="t1.tsx"/>\n' * 16 + layer("g", 4, 3, grid)) +
        SEP + '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/>' + tiles +
        '</tileset>\n')
    write("tmx", "bad-tileset-budget-bytes", tmx(
        '<tileset source="t1.tsx"/>\n' * 16 + layer("g", 4, 3, grid)) +
        SEP + '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/>' +
        "<!--" + " " * 1200 + "--></tileset>\n")
    write("tmx", "ok-orphan-properties", tmx(
        tileset(1) + layer("g", 4, 3, grid) + "".join('<property name="p%d" value="v"/>\n' % i for i in range(100))))
    # Object groups and objects with their properties, in the map and in a
    # tileset file, and the map's budget of them (scaled down in the target:
    # 64 groups, 256 objects and properties of groups and objects).
    group = (' <objectgroup name="g" x="2" y="1">\n  <properties><property name="kind" value="spawns"/>'
             '<property name="gone"/></properties>\n  <object name="a" type="t" x="3" y="4" width="8" height="8">'
             '<properties><property name="y" value="7"/></properties></object>\n  <object/>\n </objectgroup>\n')
    write("tmx", "ok-object-groups", tmx(
        ' <tileset firstgid="1" source="t1.tsx"/>\n' + layer("g", 4, 3, grid) + group * 3 +
        '<object name="before any group"/>\n') +
        SEP + '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/>'
              '<tile id="1"><objectgroup><object x="1" y="1" width="4" height="4"/></objectgroup></tile></tileset>\n')
    write("tmx", "ok-objects-at-the-budget", tmx(
        tileset(1) + layer("g", 4, 3, grid) + "<objectgroup/>" * 63 +
        "<objectgroup>" + "<object/>" * 250 + '<property name="p" value="v"/>' * 6 + "</objectgroup>\n"))
    write("tmx", "bad-object-budget-groups", tmx(tileset(1) + layer("g", 4, 3, grid) + "<objectgroup/>" * 65))
    write("tmx", "bad-object-budget-objects", tmx(
        tileset(1) + layer("g", 4, 3, grid) + "<objectgroup>" + "<object/>" * 257 + "</objectgroup>\n"))
    write("tmx", "bad-object-budget-from-tileset-files", tmx(
        '<tileset firstgid="1" source="t1.tsx"/>\n' * 13 + layer("g", 4, 3, grid)) +
        SEP + '<tileset name="ext" tilewidth="16" tileheight="16"><image source="tiles.png"/>' +
        "<objectgroup/>" * 5 + '</tileset>\n')
    # An entity that an external document type (never read) might declare,
    # in an attribute value.
    write("tmx", "bad-entity-in-an-attribute", '<?xml version="1.0"?>\n<!DOCTYPE map SYSTEM '
          '"http://example.invalid/map.dtd">\n' + tmx(
              tileset(1) + layer("g", 4, 3, grid) + '<objectgroup name="&xx;"/>').split("\n", 1)[1])
    # Tile data of two gzip members, and with bytes after its stream: the
    # first stream is the layer.
    two = gzip.compress(gids(grid), mtime=0) + gzip.compress(gids(grid), mtime=0)
    write("tmx", "ok-gzip-of-two-members", tmx(
        tileset(1) + ' <layer name="g" width="4" height="3"><data encoding="base64" compression="gzip">%s'
        '</data></layer>\n' % base64.b64encode(two).decode() +
        ' <layer name="z" width="4" height="3"><data encoding="base64" compression="zlib">%s'
        '</data></layer>\n' % base64.b64encode(zlib.compress(gids(grid)) + b"junk").decode()))
    write("tmx", "bad-attribute-defaults", '<?xml version="1.0"?><!DOCTYPE map [<!ATTLIST layer a CDATA "1" '
          'b CDATA "2">]>' + tmx(tileset(1) + layer("g", 4, 3, grid)).split("\n", 1)[1])
    write("tmx", "bad-not-xml", "this is no map")
    write("tmx", "bad-empty", "")
    write("tmx", "bad-truncated", tmx(tileset(1) + layer("g", 4, 3, grid))[:180])
    write("tmx", "bad-entities", '<?xml version="1.0"?><!DOCTYPE map [<!ENTITY a "aaaa">'
          '<!ENTITY b "&a;&a;&a;&a;">]>' + tmx(tileset(1) + layer("g", 4, 3, grid)).split("\n", 1)[1])
    write("tmx", "bad-map-of-no-size", tmx(tileset(1) + layer("g", 4, 3, grid), w=0))
    write("tmx", "bad-huge-map", tmx(tileset(1) + layer("g", 4, 3, grid), w=100000, h=100000))
    write("tmx", "bad-no-tileset", tmx(layer("g", 4, 3, grid)))
    write("tmx", "bad-tiles-of-no-size", tmx(tileset(1, tw=0) + layer("g", 4, 3, grid)))
    write("tmx", "bad-tileset-cycle-only", tmx(' <tileset firstgid="1" source="t1.tsx"/>\n' +
                                               layer("g", 4, 3, grid)) + SEP + '<tileset source="t1.tsx"/>')


def atlas_tga(width, height, cells, depth=24, image_type=2):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, depth, 0)
    body = bytearray()
    for r, g, b in cells:
        body += bytes([b, g, r]) + (b"\xff" if depth == 32 else b"")
    return header + bytes(body)


def atlas_seeds():
    cells = [(1, 0, 0), (0, 0, 0), (5, 9, 9), (0, 0, 0), (16, 1, 2), (15, 0, 0)]
    write("tilemapatlas", "ok-small", atlas_tga(3, 2, cells))
    write("tilemapatlas", "ok-empty", atlas_tga(3, 2, [(0, 0, 0)] * 6))
    write("tilemapatlas", "ok-tiles-beyond-the-image", atlas_tga(2, 2, [(200, 0, 0), (17, 0, 0), (1, 0, 0), (255, 0, 0)]))
    # Run-length: a run of four of tile 3, then two raw cells.
    rle = bytes([0x83, 0, 0, 3, 0x01, 0, 0, 1, 0, 0, 2])
    write("tilemapatlas", "ok-run-length", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 3, 2, 24, 0) + rle)
    write("tilemapatlas", "bad-32-bits", atlas_tga(2, 2, [(1, 0, 0)] * 4, depth=32))
    write("tilemapatlas", "bad-grey", struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, 2, 2, 8, 0) + bytes(4))
    write("tilemapatlas", "bad-short", atlas_tga(4, 4, [(1, 0, 0)] * 4))
    write("tilemapatlas", "bad-empty", b"")
    write("tilemapatlas", "bad-more-cells-than-an-atlas", atlas_tga(200, 100, [(1, 0, 0)] * 20000))


# ---------------------------------------------------------------------------
# Property lists: small valid XML and binary lists ("ok-*", which must
# read), and damaged or hostile ones ("bad-*", which must be refused): cut
# short, nested too deeply, a cycle, a key with a NUL, and lists whose
# objects are shared so many times over that they would expand past the
# reader's limit (small forms of the cases the tests build at full size).

def bplist(objects, top=0, table=None):
    """A binary list of the objects (their bytes), 4-byte offsets and
    references; `table` names the object of each index (default: in order)."""
    out = bytearray(b"bplist00")
    offsets = []
    for o in objects:
        offsets.append(len(out))
        out += o
    table_at = len(out)
    table = list(range(len(objects))) if table is None else table
    for t in table:
        out += struct.pack(">I", offsets[t])
    out += bytes(6) + bytes([4, 4]) + struct.pack(">QQQ", len(table), top, table_at)
    return bytes(out)


def marker(kind, count):
    if count < 15:
        return bytes([kind << 4 | count])
    return bytes([kind << 4 | 0xF, 0x12]) + struct.pack(">I", count)


def array(refs):
    return marker(0xA, len(refs)) + b"".join(struct.pack(">I", r) for r in refs)


def dictionary(keys, values):
    return marker(0xD, len(keys)) + b"".join(struct.pack(">I", r) for r in keys + values)


def ascii_string(text):
    return marker(0x5, len(text)) + text.encode("ascii")


INT_5 = b"\x10\x05"


def date(seconds):
    """A binary date: seconds since 2001 as a big-endian double."""
    return b"\x33" + struct.pack(">d", seconds)


def dated_dict(seconds):
    """{"score": 5, "when": a date of `seconds`}, in binary."""
    return bplist([dictionary([1, 2], [3, 4]), ascii_string("score"), ascii_string("when"), INT_5, date(seconds)])


def xml_dated_dict(text):
    return (b"<plist><dict><key>score</key><integer>5</integer><key>when</key><date>" + text.encode() +
            b"</date></dict></plist>")

EVERY_TYPE = {
    "string": "h\u00e9llo",
    "int": -40,
    "big": 5000000000,
    "real": 30.7,
    "yes": True,
    "no": False,
    "data": b"\x00\x01\xff",
    "date": datetime.datetime(2001, 1, 1, 0, 0, 10),
    "array": [1, "two", 3.5],
    "nested": {"x": {"y": [{"z": 1}]}},
}


def shared_list_seeds(target):
    """The seeds of both the property-list and the stored-file targets:
    binary dates past 32-bit seconds, an empty file, and binary lists that
    would expand too far."""
    write(target, "ok-binary-date-2102.plist", dated_dict(3.19e9))
    write(target, "ok-binary-date-1e300.plist", dated_dict(1e300))
    write(target, "ok-binary-date-nan.plist", dated_dict(float("nan")))
    # A binary leaderboard whose category and player names hold bytes that
    # are no UTF-8, control characters and a NUL: stored, they must read back.
    write(target, "ok-binary-names-not-text.plist", bytes.fromhex(
        "62706c6973743030d2010203045673636f7265735c616368696576656d656e7473d10506d107085462ff1b0da1095261"
        "01234049000000000000d30a0b0c0d0e0f56706c617965725576616c75655464617465574af672671b00211005233ff0"
        "000000000000080d142124272c2e313a41484e535b5d0000000000000101000000000000001000000000000000000000"
        "000000000066"
    ))
    write(target, "bad-empty", b"")
    # 2000 table entries naming one array of 2000: 4 million values.
    table = [0] + [1] * 2000 + [2]
    write(target, "bad-binary-table-entries-naming-one-array.plist",
          bplist([array(list(range(1, 2001))), array([2001] * 2000), INT_5], 0, table))
    # One key of 16,000 characters for each of 2000 entries: 64 MB of text.
    write(target, "bad-binary-one-long-key.plist",
          bplist([dictionary([1] * 2000, [2] * 2000), ascii_string("k" * 16000), INT_5]))


def plist_seeds():
    every_xml = xml(EVERY_TYPE)
    every_binary = binary(EVERY_TYPE)
    write("plist", "ok-xml-every-type.plist", every_xml)
    write("plist", "ok-xml-empty-dict.plist", plistlib.dumps({}, fmt=plistlib.FMT_XML))
    write("plist", "ok-binary-every-type.plist", every_binary)
    # One key text and one value for every dictionary, as list writers share them.
    write("plist", "ok-binary-shared-keys.plist", plistlib.dumps([{"name": "shared value"}] * 200, fmt=plistlib.FMT_BINARY))
    # Every entry of the offset table but two naming one array of 300: 90,000 values.
    table = [0] + [1] * 300 + [2]
    write("plist", "ok-binary-table-entries-naming-one-array.plist",
          bplist([array(list(range(1, 301))), array([301] * 300), INT_5], 0, table))
    # Dates outside 32-bit seconds from 2001 (1933 to 2069), and ones an XML
    # list can't hold: each reads as it stands and the list can be written.
    write("plist", "ok-xml-date-2100.plist", xml_dated_dict("2100-01-01T00:00:00Z"))
    write("plist", "ok-xml-date-1900.plist", xml_dated_dict("1900-01-01T00:00:00Z"))
    write("plist", "ok-xml-date-year-10000.plist", xml_dated_dict("10000-01-01T00:00:00Z"))
    shared_list_seeds("plist")

    write("plist", "bad-garbage", b"neither XML nor a binary list")
    write("plist", "bad-xml-cut-short.plist", every_xml[: len(every_xml) // 2])
    write("plist", "bad-xml-nested-too-deeply.plist", b"<plist>" + b"<array>" * 600 + b"</array>" * 600 + b"</plist>")
    write("plist", "bad-binary-cut-short.plist", every_binary[: len(every_binary) // 2])
    write("plist", "bad-binary-cycle.plist", bplist([array([1]), array([0])]))
    write("plist", "bad-binary-nul-in-key.plist", bplist([dictionary([1], [2]), b"\x53a\x00b", INT_5]))
    chain = [array([i + 1, i + 1]) for i in range(40)] + [INT_5]
    write("plist", "bad-binary-doubling.plist", bplist(chain))  # 2^40 values once expanded


# ---------------------------------------------------------------------------
# Images: PNG files built chunk by chunk here, and JPEG files that libjpeg
# wrote (8 x 8 pixels at quality 50, kept below as bytes, since nothing in
# Python's library writes JPEG) with some made from them. "ok-*" must
# decode, "bad-*" must be refused.

JPEG_HUFFMAN_RGB = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123"
    "251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffdb0043011112"
    "121815182f1a1a2f63423842636363636363636363636363636363636363636363636363636363636363636363636363"
    "6363636363636363636363636363ffc00011080008000803012200021101031101ffc400150001010000000000000000"
    "0000000000000003ffc4002110000102050501000000000000000000000100110203042251121321243171ffc4001501"
    "010100000000000000000000000000000001ffc40017110101010100000000000000000000000001000211ffda000c03"
    "010002110311003f009edc987aefa68686e9d130be60e1865bc1927e2222b956299513b7ffd9")
JPEG_HUFFMAN_PROGRESSIVE_GREY = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123"
    "251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc2000b080008"
    "000801011100ffc40014000100000000000000000000000000000002ffda00080101000000013fffc400161001010100"
    "000000000000000000000000030012ffda0008010100010502c90dffc400181000020300000000000000000000000000"
    "0001223151ffda0008010100063f0295e23fffc4001810000203000000000000000000000000000001113171ffda0008"
    "010100013f21aaf3b99fffda00080101000000107fffc4001a1000020203000000000000000000000000011121310041"
    "51ffda0008010100013f10082ba8f8d8a105c90f59ffd9")
JPEG_ARITHMETIC_RGB = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123"
    "251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffdb0043011112"
    "121815182f1a1a2f63423842636363636363636363636363636363636363636363636363636363636363636363636363"
    "6363636363636363636363636363ffc90011080008000803012200021101031101ffcc000a0010100501101105ffda00"
    "0c03010002110311003f00f839e7f0ff00bd50d1294a09d6f1855cf71501112afab09c63ff00eea35e7385b5fc3a80ff"
    "d9")
JPEG_ARITHMETIC_PROGRESSIVE_CMYK = bytes.fromhex(
    "ffd8ffee000e41646f626500640000000000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d"
    "283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffca00140800080008"
    "044311004d11005911004b1100ffcc00040010ffda000e0443004d0059004b00000001fa18ffcc00041005ffda000801"
    "430001050261c0ffcc00041005ffda0008014d0001050261c0ffcc00041005ffda0008015900010502c0ffcc00041005"
    "ffda0008014b00010502c0ffcc00041005ffda0008014300063f026dbd6751b280ffcc00041005ffda0008014d00063f"
    "026dbd6751b280ffcc00041005ffda0008015900063f027821ae5d7930ffcc00041005ffda0008014b00063f027821ae"
    "5d7930ffcc00041005ffda0008014300013f21096e7ef6fa790d7140ffcc00041005ffda0008014d00013f21096e7ef6"
    "fa790d7140ffcc00041005ffda0008015900013f211fc671e232d13fa480ffcc00041005ffda0008014b00013f211fc6"
    "71e232d13fa480ffda000e0443004d0059004b0000001060ffcc00041005ffda0008014300013f1063b71ddca1a73124"
    "deffcc00041005ffda0008014d00013f1063b71ddca1a73124deffcc00041005ffda0008015900013f104bc6b4420218"
    "80f0ffcc00041005ffda0008014b00013f104bc6b442021880f0ffd9")


def png(width, height, color_type, depth, rows, extra=b"", plte=b"", trns=b""):
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0))
    body = (chunk(b"PLTE", plte) if plte else b"") + (chunk(b"tRNS", trns) if trns else b"")
    return (b"\x89PNG\r\n\x1a\n" + header + body + extra + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def rgba_rows(width, height):
    return b"".join(b"\0" + bytes((x * 40 + y * 9 + c * 70) & 255 for x in range(width) for c in range(4))
                    for y in range(height))


def with_frame_size(jpeg, width, height):
    """The JPEG with its start-of-frame segment claiming another size."""
    out = bytearray(jpeg)
    for i in range(2, len(out) - 9):
        if out[i] == 0xFF and out[i + 1] in (0xC0, 0xC2, 0xC9, 0xCA):
            out[i + 5:i + 9] = struct.pack(">HH", height, width)
            return bytes(out)
    raise ValueError("no frame header")


def with_last_scan_repeated(jpeg, copies):
    last = jpeg.rindex(b"\xff\xda")
    return jpeg[:-2] + jpeg[last:-2] * copies + b"\xff\xd9"


def png_seeds():
    rows = rgba_rows(4, 4)
    write("image", "ok-png-rgba", png(4, 4, 6, 8, rows))
    write("image", "ok-png-palette", png(2, 2, 3, 8, b"\0\0\1\0\1\0", plte=bytes([255, 0, 0, 0, 255, 0]), trns=b"\x80"))
    write("image", "ok-png-grey-1-bit", png(8, 2, 0, 1, b"\0\xa5\0\x5a"))
    # Ancillary chunks, none of which is read: text that inflates to far
    # more than the file (skipped unread), a colour profile past what the
    # library may keep of a chunk and more suggested palettes than it keeps
    # (dropped), and an unknown chunk.
    text = zlib.compress(b"a" * (4 << 20), 9)
    write("image", "ok-png-text-chunks", png(4, 4, 6, 8, rows, extra=(
        chunk(b"tEXt", b"Comment\0plain text") + chunk(b"zTXt", b"k\0\0" + text) * 2 +
        chunk(b"iTXt", b"k\0\1\0en\0key\0" + text))))
    write("image", "ok-png-profile-past-the-chunk-limit", png(4, 4, 6, 8, rows, extra=(
        chunk(b"iCCP", b"p\0\0" + zlib.compress(struct.pack(">I", 2 << 20) + bytes(2 << 20), 9)))))
    write("image", "ok-png-many-palettes", png(4, 4, 6, 8, rows, extra=b"".join(
        chunk(b"sPLT", b"p%d\0\x08" % i + bytes(6)) for i in range(60))))
    write("image", "ok-png-unknown-chunk", png(4, 4, 6, 8, rows, extra=chunk(b"prVt", bytes(100))))
    whole = png(4, 4, 6, 8, rows)
    write("image", "bad-png-truncated", whole[:len(whole) - 20])
    write("image", "bad-png-huge-header", png(1 << 20, 1 << 20, 6, 8, rows))
    write("image", "bad-png-bad-crc", whole[:-5] + bytes([whole[-5] ^ 1]) + whole[-4:])
    write("image", "bad-png-text-only", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0)) +
          chunk(b"zTXt", b"k\0\0" + text) + chunk(b"IEND", b""))


def jpeg_seeds():
    write("image", "ok-jpeg-baseline", JPEG_HUFFMAN_RGB)
    write("image", "ok-jpeg-progressive-grey", JPEG_HUFFMAN_PROGRESSIVE_GREY)
    # Arithmetic coding is refused from the header: as written, claiming
    # 4096 x 4096 pixels, and progressive with as many scans as a file may
    # have.
    write("image", "bad-jpeg-arithmetic", JPEG_ARITHMETIC_RGB)
    write("image", "bad-jpeg-arithmetic-claiming-4096", with_frame_size(JPEG_ARITHMETIC_RGB, 4096, 4096))
    cmyk = with_frame_size(JPEG_ARITHMETIC_PROGRESSIVE_CMYK, 4096, 4096)
    write("image", "bad-jpeg-arithmetic-progressive-cmyk", with_last_scan_repeated(
        cmyk, 100 - cmyk.count(b"\xff\xda")))
    write("image", "bad-jpeg-huffman-claiming-4096", with_frame_size(JPEG_HUFFMAN_RGB, 4096, 4096))
    write("image", "bad-jpeg-truncated", JPEG_HUFFMAN_RGB[:len(JPEG_HUFFMAN_RGB) // 2])
    write("image", "bad-not-an-image", b"GIF89a not a format the decoder knows")


# ---------------------------------------------------------------------------
# The game's stored files (defaults and leaderboard): "ok-*" must read,
# "bad-*" must be refused and kept aside, with no value read from them. Most
# are written by hand as a user or a broken disk might leave them; the
# binary lists that expand too far and the stored dates are the property
# lists' own.

PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n')
DEFAULTS = (PLIST_HEAD + '<plist version="1.0">\n<dict>\n\t<key>GameOverCounter</key>\n\t<integer>2</integer>\n'
            '\t<key>bestscore</key>\n\t<integer>4321</integer>\n\t<key>rateapp</key>\n\t<true/>\n</dict>\n</plist>\n')
LEADERBOARD = '''<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>scores</key>
	<dict>
		<key>org.farmrunner.FarmRunner.best</key>
		<array>
			<dict><key>player</key><string>root</string><key>value</key><integer>900</integer><key>date</key><real>787000000.5</real></dict>
			<dict><key>value</key><string>12</string></dict>
			<string>not an entry</string>
		</array>
		<key>x</key>
		<string>not a list</string>
	</dict>
	<key>achievements</key>
	<dict><key>Half_a_corn_Marathon_Vorq</key><real>250</real><key>Real_simple_one_Vorq</key><string>nan</string></dict>
</dict>
</plist>
'''


def stored_dated(text):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>bestscore</key>'
            '<integer>1200</integer><key>when</key><date>%s</date></dict></plist>\n' % text)


def gamestore_seeds():
    write("gamestore", "ok-defaults.plist", DEFAULTS)
    write("gamestore", "ok-leaderboard.plist", LEADERBOARD)
    stored = binary({"bestscore": 77, "scores": {"x": [{"value": 5}]}})
    write("gamestore", "ok-binary.plist", stored)
    write("gamestore", "ok-hand-edited.plist",
          '<?xml version="1.0"?>\r\n<!-- kept by hand -->\r\n<plist version="1.0"><dict><key>bestscore</key>'
          '<integer>7</integer><key>bestscore</key><integer>8</integer><key>note</key><string><![CDATA[<dict>]]> '
          '&amp; &#233;</string><key>when</key><date>garbage</date><key>blob</key><data>!!AAH/</data></dict>'
          '</plist>\r\n')
    write("gamestore", "ok-odd-numbers.plist",
          '<?xml version="1.0"?><plist version="1.0"><dict><key>bestscore</key><integer> 0x10 </integer>'
          '<key>GameOverCounter</key><integer>99999999999999999999</integer><key>rateapp</key><string>YES</string>'
          '<key>dangling</key></dict></plist>\n')
    write("gamestore", "ok-date-1900.plist", stored_dated("1900-01-01T00:00:00Z"))
    write("gamestore", "ok-date-2100.plist", stored_dated("2100-01-01T00:00:00Z"))
    shared_list_seeds("gamestore")

    write("gamestore", "bad-garbage.bin", b"\x00\x01garbage\xff")
    write("gamestore", "bad-array.plist",
          '<?xml version="1.0"?><plist version="1.0"><array><integer>1</integer></array></plist>')
    write("gamestore", "bad-cut-short.plist", DEFAULTS[:150])
    write("gamestore", "bad-binary-cut-short.plist", stored[:60])
    write("gamestore", "bad-no-end-tag.plist",
          PLIST_HEAD + '<plist version="1.0">\n<dict>\n\t<key>bestscore</key>\n\t<integer>4321</integer>\n'
          '\t<key>rateapp</key>\n\t<true/>\n</dict>\n')
    write("gamestore", "bad-trailing-text.plist",
          PLIST_HEAD + '<plist version="1.0"><dict><key>bestscore</key><integer>12</integer></dict></plist>\n'
          'left over')
    write("gamestore", "bad-entity-declarations.plist",
          '<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
          ']><plist><dict><key>bestscore</key><string>&b;</string></dict></plist>\n')
    write("gamestore", "bad-undeclared-entity.plist",
          PLIST_HEAD + '<plist version="1.0"><dict><key>bestscore</key><integer>&big;</integer></dict></plist>\n')
    write("gamestore", "bad-two-keys.plist",
          '<?xml version="1.0"?><plist version="1.0"><dict><key>bestscore</key><key>rateapp</key><true/></dict>'
          '</plist>\n')
    write("gamestore", "bad-two-values.plist",
          '<?xml version="1.0"?><plist version="1.0"><dict><key>bestscore</key><integer>1</integer></dict><dict/>'
          '</plist>\n')
    write("gamestore", "bad-value-without-key.plist",
          '<?xml version="1.0"?><plist version="1.0"><dict><integer>5</integer></dict></plist>\n')
    write("gamestore", "bad-invalid-utf8.plist",
          b'<?xml version="1.0"?><plist version="1.0"><dict><key>bestscore</key><string>\xff\xfe</string></dict>'
          b'</plist>\n')
    write("gamestore", "bad-nested-too-deeply.plist",
          '<?xml version="1.0"?><plist version="1.0"><dict><key>deep</key>' + "<array>" * 600 + "</array>" * 600 +
          "</dict></plist>\n")


# ---------------------------------------------------------------------------
# Sound files the audio engine reads itself: "ok-*" give a layout within the
# target's 1 MiB of samples, "bad-*" are refused.

def iff(kind, chunks):
    body = b"".join(tag + struct.pack(">I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
                    for tag, data in chunks)
    return b"FORM" + struct.pack(">I", 4 + len(body)) + kind + body


def extended_rate(hz):
    """An AIFF rate: an 80-bit float of a whole number of hertz."""
    exponent = hz.bit_length() - 1
    return struct.pack(">HQ", 16383 + exponent, hz << (63 - exponent))


def aiff(channels, frames, bits, hz, samples):
    comm = struct.pack(">hIh", channels, frames, bits) + extended_rate(hz)
    return iff(b"AIFF", [(b"COMM", comm), (b"SSND", struct.pack(">II", 0, 0) + samples)])


def svx(hz, samples, compression=0):
    vhdr = struct.pack(">IIIHBBI", len(samples), 0, 0, hz, 1, compression, 0x10000)
    return iff(b"8SVX", [(b"VHDR", vhdr), (b"BODY", samples)])


def voc(blocks):
    head = b"Creative Voice File\x1a" + struct.pack("<HHH", 26, 0x010A, 0x1129)
    return head + b"".join(bytes([kind]) + struct.pack("<I", len(data))[:3] + data for kind, data in blocks) + b"\0"


def sound_seeds():
    write("sound", "ok-aiff-16-bit-stereo", aiff(2, 100, 16, 22050, pattern(400)))
    write("sound", "ok-aiff-cut-short", aiff(1, 1000, 8, 8000, pattern(300)))
    write("sound", "ok-8svx", svx(8000, pattern(256)))
    # A sound block at 8 kHz (rate code 131), more sound, and silence.
    write("sound", "ok-voc-blocks", voc([(1, bytes([131, 0]) + pattern(200)), (2, pattern(50)),
                                         (3, struct.pack("<HB", 799, 131))]))
    write("sound", "ok-voc-new-format-16-bit", voc([(9, struct.pack("<IBBHI", 22050, 16, 2, 4, 0) + pattern(400))]))
    write("sound", "ok-voc-extended-stereo", voc([(8, struct.pack("<HBB", 65536 - 256000000 // 16000, 0, 1)),
                                                  (1, bytes([0, 0]) + pattern(64))]))
    write("sound", "bad-empty", b"")
    write("sound", "bad-wave", b"RIFF" + struct.pack("<I", 4) + b"WAVE")
    write("sound", "bad-aifc", iff(b"AIFC", [(b"COMM", bytes(18))]))
    write("sound", "bad-aiff-24-bit", aiff(1, 10, 24, 8000, pattern(30)))
    write("sound", "bad-aiff-no-samples", iff(b"AIFF", [(b"COMM", struct.pack(">hIh", 1, 0, 8) + extended_rate(8000))]))
    write("sound", "bad-8svx-compressed", svx(8000, pattern(64), compression=1))
    write("sound", "bad-voc-silence-first", voc([(3, struct.pack("<HB", 100, 131))]))
    # A few bytes of silence blocks that stand for far more than 1 MiB.
    write("sound", "bad-voc-silence-past-the-bound", voc([(1, bytes([131, 0]) + pattern(8))] +
                                                         [(3, struct.pack("<HB", 65535, 0))] * 40))
    write("sound", "bad-voc-format-changes", voc([(1, bytes([131, 0]) + pattern(8)), (1, bytes([156, 0]) + pattern(8))]))
    write("sound", "bad-voc-packed", voc([(1, bytes([131, 1]) + pattern(8))]))


def main():
    global OUT
    if len(sys.argv) > 2:
        sys.exit("usage: make_corpus.py [FOLDER]")
    if len(sys.argv) == 2:
        OUT = os.path.abspath(sys.argv[1])
    for target in TARGETS:
        folder = os.path.join(OUT, target)
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            if name.startswith("ok-") or name.startswith("bad-"):
                os.remove(os.path.join(folder, name))
    inflate_seeds()
    gzip_seeds()
    vxz_seeds()
    base64_seeds()
    tga_seeds()
    pvr_seeds()
    bmfont_seeds()
    spritesheet_seeds()
    particle_seeds()
    tmx_seeds()
    atlas_seeds()
    plist_seeds()
    gamestore_seeds()
    png_seeds()
    jpeg_seeds()
    sound_seeds()


if __name__ == "__main__":
    main()
