#!/usr/bin/env python3
"""Writes the seed corpus of the property-list fuzz target into corpus/plist/.

Small valid XML and binary lists ("ok-*", which must read), and damaged or
hostile ones ("bad-*", which must be refused): cut short, nested too deeply,
a cycle, a key with a NUL, and lists whose objects are shared so many times
over that they would expand past the reader's limit (small forms of the
cases the tests build at full size). Inputs a fuzzer found ("found-*") are
left as they are. Run it again after changing it:
python3 tests/fuzz/make_plist_corpus.py
"""
import datetime
import os
import plistlib
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "plist")


def write(name, data):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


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


def seeds():
    xml = plistlib.dumps(EVERY_TYPE, fmt=plistlib.FMT_XML)
    binary = plistlib.dumps(EVERY_TYPE, fmt=plistlib.FMT_BINARY)
    write("ok-xml-every-type.plist", xml)
    write("ok-xml-empty-dict.plist", plistlib.dumps({}, fmt=plistlib.FMT_XML))
    write("ok-binary-every-type.plist", binary)
    # One key text and one value for every dictionary, as list writers share them.
    write("ok-binary-shared-keys.plist", plistlib.dumps([{"name": "shared value"}] * 200, fmt=plistlib.FMT_BINARY))
    # Every entry of the offset table but two naming one array of 300: 90,000 values.
    table = [0] + [1] * 300 + [2]
    write("ok-binary-table-entries-naming-one-array.plist",
          bplist([array(list(range(1, 301))), array([301] * 300), INT_5], 0, table))
    # Dates outside 32-bit seconds from 2001 (1933 to 2069), and ones an XML
    # list can't hold: each reads as it stands and the list can be written.
    write("ok-xml-date-2100.plist", xml_dated_dict("2100-01-01T00:00:00Z"))
    write("ok-xml-date-1900.plist", xml_dated_dict("1900-01-01T00:00:00Z"))
    write("ok-xml-date-year-10000.plist", xml_dated_dict("10000-01-01T00:00:00Z"))
    write("ok-binary-date-2102.plist", dated_dict(3.19e9))
    write("ok-binary-date-1e300.plist", dated_dict(1e300))
    write("ok-binary-date-nan.plist", dated_dict(float("nan")))

    write("bad-empty", b"")
    write("bad-garbage", b"neither XML nor a binary list")
    write("bad-xml-cut-short.plist", xml[: len(xml) // 2])
    write("bad-xml-nested-too-deeply.plist", b"<plist>" + b"<array>" * 600 + b"</array>" * 600 + b"</plist>")
    write("bad-binary-cut-short.plist", binary[: len(binary) // 2])
    write("bad-binary-cycle.plist", bplist([array([1]), array([0])]))
    write("bad-binary-nul-in-key.plist", bplist([dictionary([1], [2]), b"\x53a\x00b", INT_5]))
    chain = [array([i + 1, i + 1]) for i in range(40)] + [INT_5]
    write("bad-binary-doubling.plist", bplist(chain))  # 2^40 values once expanded
    # 2000 table entries naming one array of 2000: 4 million values.
    table = [0] + [1] * 2000 + [2]
    write("bad-binary-table-entries-naming-one-array.plist",
          bplist([array(list(range(1, 2001))), array([2001] * 2000), INT_5], 0, table))
    # One key of 16,000 characters for each of 2000 entries: 64 MB of text.
    write("bad-binary-one-long-key.plist",
          bplist([dictionary([1] * 2000, [2] * 2000), ascii_string("k" * 16000), INT_5]))


if __name__ == "__main__":
    seeds()
