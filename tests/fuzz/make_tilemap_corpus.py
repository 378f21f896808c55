#!/usr/bin/env python3
"""Writes the seed corpora of the tile-map fuzz targets into corpus/tmx/ and
corpus/tilemapatlas/.

tmx seeds are a map and its tileset files, each file after a line "=====":
the first is "map.tmx", then "t1.tsx", "t2.tsx", ... The tileset image the
target offers is "tiles.png", 64 x 64 pixels. tilemapatlas seeds are TGA
files. Seeds named "ok-*" must give a map, "bad-*" must be refused; the
replay test checks both. Inputs a fuzzer found are kept as "found-*" files;
the script leaves them be. Run it again after changing it:
python3 tests/fuzz/make_tilemap_corpus.py
"""
import base64
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = "\n=====\n"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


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


def tga(width, height, cells, depth=24, image_type=2):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, depth, 0)
    body = bytearray()
    for r, g, b in cells:
        body += bytes([b, g, r]) + (b"\xff" if depth == 32 else b"")
    return header + bytes(body)


def atlas_seeds():
    cells = [(1, 0, 0), (0, 0, 0), (5, 9, 9), (0, 0, 0), (16, 1, 2), (15, 0, 0)]
    write("tilemapatlas", "ok-small", tga(3, 2, cells))
    write("tilemapatlas", "ok-empty", tga(3, 2, [(0, 0, 0)] * 6))
    write("tilemapatlas", "ok-tiles-beyond-the-image", tga(2, 2, [(200, 0, 0), (17, 0, 0), (1, 0, 0), (255, 0, 0)]))
    # Run-length: a run of four of tile 3, then two raw cells.
    rle = bytes([0x83, 0, 0, 3, 0x01, 0, 0, 1, 0, 0, 2])
    write("tilemapatlas", "ok-run-length", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 3, 2, 24, 0) + rle)
    write("tilemapatlas", "bad-32-bits", tga(2, 2, [(1, 0, 0)] * 4, depth=32))
    write("tilemapatlas", "bad-grey", struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, 2, 2, 8, 0) + bytes(4))
    write("tilemapatlas", "bad-short", tga(4, 4, [(1, 0, 0)] * 4))
    write("tilemapatlas", "bad-empty", b"")
    write("tilemapatlas", "bad-more-cells-than-an-atlas", tga(200, 100, [(1, 0, 0)] * 20000))


if __name__ == "__main__":
    tmx_seeds()
    atlas_seeds()
