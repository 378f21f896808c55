#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

Seeds named "ok-*" are valid inputs the readers must accept, "bad-*" broken
ones they must refuse; the replay test checks both. Inputs a fuzzer found
("found-*", kept from scripts/fuzz.sh runs) are left as they are. Run it
again after changing it: python3 tests/fuzz/make_corpus.py
"""
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def pattern(n, seed=7):
    out = bytearray(n)
    x = seed
    for i in range(n):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = ((i % 61) ^ (x >> 16)) & 0x3F
    return bytes(out)


def gz(data, mtime=0):
    return gzip.compress(data, compresslevel=9, mtime=mtime)


def write(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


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
    write("tga", "bad-rle-ends-early", tga_header(10, 4, 4, 24) + bytes([0x83, 1, 2, 3, 0x02, 1, 2]))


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


def main():
    # The seeds are made afresh; whatever else is there stays.
    # Only this script's own targets: the other corpora have their own scripts.
    for target in ("inflate", "gzip", "vxz", "base64", "tga", "pvr"):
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


if __name__ == "__main__":
    main()
