#!/usr/bin/env python3
"""Lays every image of the resources folder side by side on one PNG.

  contact_sheet.py --resources BUILD/resources --out BUILD/contact-sheet.png

The images appear in manifest order (each family's variants together) on a
checkerboard, so transparency shows, each under its file name and size.
"""

import argparse
import base64
import os
import struct
import subprocess
import sys


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--columns", type=int, default=10)
    ap.add_argument("--cell", type=int, default=200, help="cell width in pixels")
    a = ap.parse_args()

    names = []
    manifest = os.path.join(a.resources, "manifest.txt")
    if os.path.exists(manifest):
        for line in open(manifest, encoding="utf-8"):
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if cols[1] == "png":
                names.append(cols[0])
    else:
        names = sorted(n for n in os.listdir(a.resources) if n.endswith(".png"))

    cw = a.cell
    ch = int(cw * 0.8)
    label_h = 28
    cols = max(1, a.columns)
    rows = (len(names) + cols - 1) // cols
    W, H = cols * cw, rows * (ch + label_h) + 40
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H),
             '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
             '<rect width="16" height="16" fill="#d9d9d9"/><rect width="8" height="8" fill="#f4f4f4"/>'
             '<rect x="8" y="8" width="8" height="8" fill="#f4f4f4"/></pattern></defs>',
             '<rect width="%d" height="%d" fill="#ffffff"/>' % (W, H),
             '<text x="10" y="27" font-family="DejaVu Sans" font-size="18" font-weight="bold">'
             '%d images in %s</text>' % (len(names), esc(os.path.abspath(a.resources)))]
    for k, name in enumerate(names):
        path = os.path.join(a.resources, name)
        x0 = (k % cols) * cw
        y0 = 40 + (k // cols) * (ch + label_h)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#chk)" stroke="#999" '
                     'stroke-width="1"/>' % (x0 + 4, y0 + 4, cw - 8, ch - 8))
        if not os.path.exists(path):
            parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="14" fill="#c00" '
                         'text-anchor="middle">missing</text>' % (x0 + cw / 2, y0 + ch / 2))
            w = h = 0
        else:
            w, h = png_size(path)
            s = min(2.0, (cw - 16.0) / w, (ch - 16.0) / h)
            dw, dh = w * s, h * s
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
            parts.append('<image x="%g" y="%g" width="%g" height="%g" preserveAspectRatio="none" '
                         'xlink:href="data:image/png;base64,%s"/>'
                         % (x0 + (cw - dw) / 2, y0 + (ch - dh) / 2, dw, dh, data))
        parts.append('<text x="%g" y="%d" font-family="DejaVu Sans" font-size="11" text-anchor="middle">'
                     '%s</text>' % (x0 + cw / 2.0, y0 + ch + 6, esc(name)))
        parts.append('<text x="%g" y="%d" font-family="DejaVu Sans" font-size="10" fill="#555" '
                     'text-anchor="middle">%d x %d</text>' % (x0 + cw / 2.0, y0 + ch + 19, w, h))
    parts.append("</svg>")
    svg_path = os.path.splitext(a.out)[0] + ".svg"
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    r = subprocess.run(["rsvg-convert", "--unlimited", "-o", a.out, svg_path],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stderr)
        return 1
    print("contact sheet: %s (%d images)" % (a.out, len(names)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
