#!/usr/bin/env python3
"""Writes the seed corpus of the particle property-list fuzz target into
corpus/particles/.

Seeds named "ok-*" are lists that must give an emitter (the target's
resources hold "spark.png", an image, and "notes.png", no image; "fire.png"
is in its texture cache); "bad-*" ones must be refused, each with a log line
and without an assertion.
Inputs a fuzzer found are kept as "found-*" files; the script leaves them be.
Run it again after changing it: python3 tests/fuzz/make_particle_corpus.py
"""
import base64
import gzip
import os
import plistlib
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "particles")


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def gz(data):
    """gzip without a time stamp, so that the seeds come out the same every run."""
    return gzip.compress(data, mtime=0)


def xml(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_XML)


def binary(obj):
    return plistlib.dumps(obj, fmt=plistlib.FMT_BINARY)


def png(width, height, rgba):
    """A PNG of one colour, 8-bit RGBA."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def grey_png(side):
    """A PNG of side x side grey pixels, all 0, deflated a row at a time."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    deflate = zlib.compressobj(9)
    row = bytes(side + 1)
    idat = b"".join(deflate.compress(row) for _ in range(side)) + deflate.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))


# The most an embedded image file may inflate to (VXParticleFileMaxImageFileBytes).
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


def main():
    # The seeds are made afresh; whatever else is there stays.
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("ok-") or name.startswith("bad-"):
            os.remove(os.path.join(OUT, name))

    image = png(8, 8, (255, 200, 80, 255))
    write("ok-gravity", xml(gravity()))
    write("ok-gravity-binary", binary(gravity()))
    write("ok-radius", xml(radius()))
    write("ok-radius-binary", binary(radius()))
    write("ok-embedded-gzip", xml(embedded(gz(image))))
    write("ok-embedded-zlib-binary", binary(embedded(zlib.compress(image))))
    write("ok-minimal", xml({"maxParticles": 1, "textureFileName": "fire.png"}))
    write("ok-numbers-as-text", xml(edited(maxParticles="50", angle=" 45.5", speed="12px")))
    # Keys of the other mode are not read, whatever their type.
    write("ok-other-mode-ignored", xml(edited(emitterType=1, gravityx={"x": 1}, speed=[1, 2])))
    write("ok-lifespan-zero", xml(edited(particleLifespan=0.0)))

    write("bad-empty", b"")
    write("bad-garbage", b"\x00\x01not a property list at all")
    write("bad-root-array", xml([gravity()]))
    write("bad-truncated-xml", xml(gravity())[:300])
    write("bad-truncated-binary", binary(gravity())[:-20])
    write("bad-count-missing", xml(edited(maxParticles=None)))
    write("bad-count-zero", xml(edited(maxParticles=0)))
    write("bad-count-negative", xml(edited(maxParticles=-5)))
    write("bad-count-huge", binary(edited(maxParticles=2 ** 40)))
    write("bad-count-beyond-cap", xml(edited(maxParticles=100001)))
    write("bad-emitter-type", xml(edited(emitterType=2)))
    write("bad-no-texture-name", xml(edited(textureFileName=None)))
    write("bad-texture-name-number", xml(edited(textureFileName=12)))
    write("bad-angle-dictionary", xml(edited(angle={"a": 1})))
    write("bad-duration-words", xml(edited(duration="forever")))
    write("bad-speed-boolean", binary(edited(speed=True)))
    # Text that is no finite decimal number, though the C library reads it.
    write("bad-angle-infinity-text", xml(edited(angle="inf")))
    write("bad-duration-beyond-double-text", xml(edited(duration="1e999")))
    write("bad-gravity-infinite", binary(edited(gravityy=float("inf"))))
    write("bad-life-nan", binary(edited(particleLifespan=float("nan"))))
    # Beyond float: read as the largest float, as every number of a list is.
    write("ok-size-beyond-float", binary(edited(startParticleSize=1e300)))
    d = embedded(b"")
    d["textureImageData"] = "QUJDR"
    write("bad-base64", xml(d))
    d = embedded(b"")
    d["textureImageData"] = 7
    write("bad-image-data-number", xml(d))
    write("bad-compressed", xml(embedded(b"plain bytes, not zlib or gzip")))
    write("bad-compressed-truncated", xml(embedded(gz(image)[:-12])))
    write("bad-image", xml(embedded(gz(b"this is no image file"))))
    write("bad-image-truncated", binary(embedded(zlib.compress(image[:40]))))

    # The texture by its name: a file of the resources, or none to be had.
    write("ok-named-file", xml(edited(textureFileName="spark.png")))
    write("bad-texture-missing", xml(edited(textureFileName="gone.png")))
    write("bad-texture-absolute", xml(edited(textureFileName="/etc/hostname")))
    write("bad-texture-outside", xml(edited(textureFileName="../spark.png")))
    write("bad-texture-only-suffix", xml(edited(textureFileName="-hd")))
    write("bad-texture-folder", xml(edited(textureFileName=".")))
    write("bad-texture-not-an-image", xml(edited(textureFileName="notes.png")))
    # A name outside the resources is never opened; its embedded image serves.
    write("ok-embedded-name-absolute", xml(embedded(gz(image), name="/etc/hostname")))
    write("bad-emitter-type-seven", xml(edited(emitterType=7)))
    write("bad-emitter-type-minus-one", binary(edited(emitterType=-1)))
    # Embedded images that are none.
    d = embedded(b"")
    d["textureImageData"] = ""
    write("bad-image-data-empty", xml(d))
    d = embedded(b"")
    d["textureImageData"] = "%%% ~~~ %%%"
    write("bad-image-data-no-letters", xml(d))
    d = embedded(b"")
    d["textureImageData"] = gz(image)
    write("bad-image-data-bytes", binary(d))
    write("bad-compressed-nothing", xml(embedded(zlib.compress(b""))))
    write("bad-image-png-header-only", xml(embedded(zlib.compress(image[:33]))))
    write("bad-image-png-cut", binary(embedded(gz(image[:-20]))))
    # Embedded images beyond a particle image's size: refused from the header,
    # or when inflating passes what such an image's file may hold.
    write("bad-image-huge", xml(embedded(gz(grey_png(16384)))))
    write("bad-image-wider-than-the-largest", xml(embedded(zlib.compress(png(2049, 1, (9, 9, 9, 255))))))
    # Progressive JPEGs: 100 scans decode, one more is refused (each scan
    # is a pass over the whole image).
    write("ok-image-jpeg-of-100-scans", xml(embedded(gz(progressive_jpeg(100)), name="embedded.jpg")))
    write("bad-image-jpeg-of-many-scans", xml(embedded(gz(progressive_jpeg(101)), name="embedded.jpg")))
    write("bad-image-inflates-past-the-bound", binary(embedded(zlib.compress(bytes(MAX_IMAGE_FILE_BYTES + 1), 9))))


if __name__ == "__main__":
    main()
