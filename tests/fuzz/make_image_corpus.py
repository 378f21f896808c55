#!/usr/bin/env python3
"""Writes the seed corpus of the image fuzz target into corpus/image/.

Seeds are PNG files built chunk by chunk here, and JPEG files that libjpeg
wrote (8 x 8 pixels at quality 50, kept below as bytes, since nothing in
Python's library writes JPEG) with some made from them. Seeds named "ok-*"
must decode, "bad-*" must be refused; the replay test checks both. Inputs a
fuzzer found are kept as "found-*" files; the script leaves them be. Run it
again after changing it: python3 tests/fuzz/make_image_corpus.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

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


def write(name, data):
    folder = os.path.join(HERE, "corpus", "image")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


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
    write("ok-png-rgba", png(4, 4, 6, 8, rows))
    write("ok-png-palette", png(2, 2, 3, 8, b"\0\0\1\0\1\0", plte=bytes([255, 0, 0, 0, 255, 0]), trns=b"\x80"))
    write("ok-png-grey-1-bit", png(8, 2, 0, 1, b"\0\xa5\0\x5a"))
    # Ancillary chunks, none of which is read: text that inflates to far
    # more than the file (skipped unread), a colour profile past what the
    # library may keep of a chunk and more suggested palettes than it keeps
    # (dropped), and an unknown chunk.
    text = zlib.compress(b"a" * (4 << 20), 9)
    write("ok-png-text-chunks", png(4, 4, 6, 8, rows, extra=(
        chunk(b"tEXt", b"Comment\0plain text") + chunk(b"zTXt", b"k\0\0" + text) * 2 +
        chunk(b"iTXt", b"k\0\1\0en\0key\0" + text))))
    write("ok-png-profile-past-the-chunk-limit", png(4, 4, 6, 8, rows, extra=(
        chunk(b"iCCP", b"p\0\0" + zlib.compress(struct.pack(">I", 2 << 20) + bytes(2 << 20), 9)))))
    write("ok-png-many-palettes", png(4, 4, 6, 8, rows, extra=b"".join(
        chunk(b"sPLT", b"p%d\0\x08" % i + bytes(6)) for i in range(60))))
    write("ok-png-unknown-chunk", png(4, 4, 6, 8, rows, extra=chunk(b"prVt", bytes(100))))
    whole = png(4, 4, 6, 8, rows)
    write("bad-png-truncated", whole[:len(whole) - 20])
    write("bad-png-huge-header", png(1 << 20, 1 << 20, 6, 8, rows))
    write("bad-png-bad-crc", whole[:-5] + bytes([whole[-5] ^ 1]) + whole[-4:])
    write("bad-png-text-only", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0)) +
          chunk(b"zTXt", b"k\0\0" + text) + chunk(b"IEND", b""))


def jpeg_seeds():
    write("ok-jpeg-baseline", JPEG_HUFFMAN_RGB)
    write("ok-jpeg-progressive-grey", JPEG_HUFFMAN_PROGRESSIVE_GREY)
    # Arithmetic coding is refused from the header: as written, claiming
    # 4096 x 4096 pixels, and progressive with as many scans as a file may
    # have.
    write("bad-jpeg-arithmetic", JPEG_ARITHMETIC_RGB)
    write("bad-jpeg-arithmetic-claiming-4096", with_frame_size(JPEG_ARITHMETIC_RGB, 4096, 4096))
    cmyk = with_frame_size(JPEG_ARITHMETIC_PROGRESSIVE_CMYK, 4096, 4096)
    write("bad-jpeg-arithmetic-progressive-cmyk", with_last_scan_repeated(
        cmyk, 100 - cmyk.count(b"\xff\xda")))
    write("bad-jpeg-huffman-claiming-4096", with_frame_size(JPEG_HUFFMAN_RGB, 4096, 4096))
    write("bad-jpeg-truncated", JPEG_HUFFMAN_RGB[:len(JPEG_HUFFMAN_RGB) // 2])
    write("bad-not-an-image", b"GIF89a not a format the decoder knows")


if __name__ == "__main__":
    png_seeds()
    jpeg_seeds()
