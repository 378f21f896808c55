#!/usr/bin/env python3
"""Writes the seed corpus of the bitmap-font fuzz target into corpus/bmfont/.

Seeds named "ok-*" are .fnt files that must give a configuration, "bad-*"
ones that must give none; the replay test checks both. Some "ok-*" seeds
carry lines the reader skips or survives (codes beyond the table, huge
numbers, carriage returns, lines cut short).
Run it again after changing it: python3 tests/fuzz/make_bmfont_corpus.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "bmfont")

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


def seeds():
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
    yield "bad-empty.fnt", ""
    yield "bad-no-page.fnt", INFO + COMMON + chars([65, 66])
    yield "bad-two-pages.fnt", COMMON.replace("pages=1", "pages=2") + PAGE
    yield "bad-page-id.fnt", COMMON + 'page id=1 file="seed.png"\n'
    yield "bad-two-page-lines.fnt", COMMON + PAGE + PAGE
    yield "bad-unquoted.fnt", COMMON + "page id=0 file=seed.png\n"
    yield "bad-one-quote.fnt", COMMON + 'page id=0 file="seed.png\n'
    yield "bad-empty-name.fnt", COMMON + 'page id=0 file=""\n'
    yield "bad-climbs-out.fnt", COMMON + 'page id=0 file="../../etc/passwd"\n'
    yield "bad-absolute.fnt", COMMON + 'page id=0 file="/etc/passwd"\n'
    yield "bad-too-wide.fnt", COMMON.replace("scaleW=256", "scaleW=4096") + PAGE
    yield "bad-huge-height.fnt", COMMON.replace("scaleH=128", "scaleH=99999999999999999999") + PAGE
    yield "bad-no-page-count.fnt", "common lineHeight=26 base=20\n" + PAGE
    yield "bad-invalid-utf8.fnt", COMMON + PAGE + 'info face="\xff\xfe"\n'
    yield "bad-surrogate.fnt", COMMON + PAGE + 'info face="\xed\xa0\x80"\n'


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("ok-") or name.startswith("bad-"):
            os.remove(os.path.join(OUT, name))
    for name, text in seeds():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(text.encode("latin-1"))


if __name__ == "__main__":
    main()
