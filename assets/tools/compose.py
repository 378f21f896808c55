"""Builds the SVG document of every image from the art in assets/art/.

Pictures (runner, crows, scarecrow, corn, clouds, icons, backdrop ...) are
hand-made SVG files in assets/art; a file may hold several poses, groups with
class "pose" and an id, of which one is kept. The images that depend on
numbers of the layout (ground pieces of eight widths, buttons with their
labels, character maps, headings, panels) are composed here from those
pictures and a few drawing rules. Every document is written in design units
(phone points, or tablet points for tablet layouts) and sized in pixels, so
rsvg-convert renders it at its natural size.
"""

import math
import os
import random
import re
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)

ART_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "art")

FONT = "Marker Felt"      # mapped to a free font by assets/fonts.conf

PALETTE = {
    "green": ("#6cc24a", "#3f8f2a", "#2d6a1e"),
    "blue": ("#5a8de0", "#2f5fb3", "#203f7a"),
    "sky": ("#6cc9f0", "#2f98c9", "#1f6a8f"),
    "orange": ("#ffb23f", "#e07b14", "#9a4f08"),
    "red": ("#f0605a", "#c0322c", "#7e1d19"),
    "wood": ("#d89a5b", "#a8692f", "#6b3f17"),
}

_counter = [0]


def _uid(prefix):
    _counter[0] += 1
    return "%s%d_" % (prefix, _counter[0])


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


# ---------------------------------------------------------------------------
# Art files

_art_cache = {}


def _load(name):
    if name not in _art_cache:
        path = os.path.join(ART_DIR, name + ".svg")
        _art_cache[name] = ET.parse(path).getroot()
    return _art_cache[name]


def art_poses(name):
    root = _load(name)
    return [e.get("id") for e in root.iter() if "pose" in (e.get("class") or "").split()]


def _viewbox(root):
    vb = root.get("viewBox")
    if vb:
        return tuple(float(v) for v in vb.replace(",", " ").split())
    return (0.0, 0.0, float(root.get("width")), float(root.get("height")))


def embed(name, x, y, w, h, pose=None, fit="xMidYMid meet", overflow="visible"):
    """The art file `name` (one pose of it) as a nested <svg> filling the box
    (x, y, w, h) of the document; ids are made unique for this embedding."""
    import copy
    root = copy.deepcopy(_load(name))
    parent = {c: p for p in root.iter() for c in p}
    box = _viewbox(root)
    if pose is not None:
        found = False
        for e in list(root.iter()):
            if "pose" in (e.get("class") or "").split():
                if e.get("id") == pose:
                    found = True
                    if e.get("data-box"):
                        box = tuple(float(v) for v in e.get("data-box").split())
                else:
                    parent[e].remove(e)
        if not found:
            raise KeyError("art %s has no pose %s" % (name, pose))
    prefix = _uid("a")
    href_keys = ("href", "{%s}href" % XLINK_NS)
    for e in root.iter():
        if e.get("id"):
            e.set("id", prefix + e.get("id"))
        for k, v in list(e.attrib.items()):
            if "url(#" in v:
                e.set(k, v.replace("url(#", "url(#" + prefix))
            if k in href_keys and v.startswith("#"):
                e.set(k, "#" + prefix + v[1:])
        if e.tag == "{%s}style" % SVG_NS and e.text:
            e.text = re.sub(r"#([A-Za-z_][\w-]*)", lambda m: "#" + prefix + m.group(1), e.text)
    inner = "".join(ET.tostring(c, encoding="unicode") for c in root)
    inner = inner.replace(' xmlns="%s"' % SVG_NS, "").replace(' xmlns:xlink="%s"' % XLINK_NS, "")
    return ('<svg x="%g" y="%g" width="%g" height="%g" viewBox="%g %g %g %g" '
            'preserveAspectRatio="%s" overflow="%s">%s</svg>'
            % (x, y, w, h, box[0], box[1], box[2], box[3], fit, overflow, inner))


def document(design, size_px, body, defs=""):
    dw, dh = design
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %g %g" preserveAspectRatio="none">'
            '<defs>%s</defs>%s</svg>\n' % (size_px[0], size_px[1], dw, dh, defs, body))


def text(x, y, s, size, fill="#fff", stroke="#5a3210", stroke_w=None, anchor="middle",
         family=FONT, weight="bold", extra=""):
    sw = stroke_w if stroke_w is not None else max(0.8, size * 0.12)
    stroke_part = ('stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"'
                   % (stroke, sw)) if stroke else ""
    return ('<text x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%g" '
            'text-anchor="%s" fill="%s" %s %s>%s</text>'
            % (x, y, family, weight, size, anchor, fill, stroke_part, extra, esc(s)))


def fit_font(s, width, height, fill=0.62, em=0.60):
    """A font size for `s` to fit a box: at most `fill` of the height, and
    narrow enough by an estimate of the face's average advance (em)."""
    if not s:
        return height * fill
    return min(height * fill, width / (len(s) * em))


# ---------------------------------------------------------------------------
# Recipes: each returns an SVG document for one output

def r_art(out, art, design, variant, pose=None):
    return document(design, out.size, embed(art, 0, 0, design[0], design[1], pose=pose))


def r_backdrop(out, design, variant):
    w, h = design
    return document(design, out.size, embed("backdrop", 0, 0, w, h, fit="xMidYMax slice"))


def r_pausebg(out, design, variant):
    w, h = design
    k = h / 320.0
    bw, bh = 300 * k, 200 * k
    x, y = (w - bw) / 2, (h - bh) / 2
    g = _uid("p")
    defs = ('<radialGradient id="%sv" cx="50%%" cy="50%%" r="75%%">'
            '<stop offset="0.45" stop-color="#1b1208" stop-opacity="0.25"/>'
            '<stop offset="1" stop-color="#1b1208" stop-opacity="0.6"/></radialGradient>'
            '<linearGradient id="%sw" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#e2a867"/><stop offset="1" stop-color="#b87638"/>'
            '</linearGradient>' % (g, g))
    body = '<rect width="%g" height="%g" fill="url(#%sv)"/>' % (w, h, g)
    body += board(x, y, bw, bh, "url(#%sw)" % g, k)
    return document(design, out.size, body, defs)


def board(x, y, w, h, fill, k=1.0, alpha=0.92):
    """A wooden board with planks and nails."""
    r = 10 * k
    s = ('<g opacity="%g"><rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#6b3f17"/>'
         % (alpha, x, y, w, h, r))
    s += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
          % (x + 4 * k, y + 4 * k, w - 8 * k, h - 8 * k, r * 0.7, fill))
    planks = 4
    for i in range(1, planks):
        yy = y + 4 * k + (h - 8 * k) * i / planks
        s += ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#8c5526" stroke-width="%g" opacity="0.6"/>'
              % (x + 6 * k, yy, x + w - 6 * k, yy, 1.5 * k))
    for nx in (x + 12 * k, x + w - 12 * k):
        for ny in (y + 12 * k, y + h - 12 * k):
            s += '<circle cx="%g" cy="%g" r="%g" fill="#4a2a0e"/>' % (nx, ny, 2.2 * k)
    return s + "</g>"


def r_splash(out, design, variant):
    """The launch image: a landscape picture stored turned a quarter turn
    clockwise (portrait), since the launch draws it turned back by -90."""
    pw, ph = design                  # portrait 320 x 480
    w, h = ph, pw                    # the landscape picture, 480 x 320
    scene = embed("backdrop", 0, 0, w, h, fit="xMidYMax slice")
    scene += title_art(70, 40, 340, 340 * 80 / 300.0)
    scene += embed("runner", w / 2 - 44, h - 150, 88, 100, pose="run2")
    scene += text(w / 2, h - 26, "Loading...", 22, fill="#fff8d0", stroke="#5a3210")
    body = '<g transform="translate(%g 0) rotate(90)">%s</g>' % (pw, scene)
    return document(design, out.size, body)


def title_art(x, y, w, h):
    k = min(h / 80.0, w / 290.0)
    y += (h - 80 * k) / 2
    s = text(x + w / 2, y + 58 * k, "CORN RUN", 54 * k, fill="#ffd23a", stroke="#7a3b06",
             stroke_w=7 * k)
    s += text(x + w / 2, y + 76 * k, "a farm dash", 15 * k, fill="#ffffff", stroke="#3f8f2a",
              stroke_w=3 * k)
    return s


def r_title(out, design, variant):
    w, h = design
    body = embed("cornlife", 2, 4, h * 0.45, h * 0.8)
    body += title_art(h * 0.35, 0, w - h * 0.35, h)
    return document(design, out.size, body)


def r_heading(out, design, variant, text_, style):
    w, h = design
    g = _uid("h")
    defs = ""
    body = ""
    if style == "sign":
        defs = ('<linearGradient id="%sw" x1="0" y1="0" x2="0" y2="1">'
                '<stop offset="0" stop-color="#e6ae6d"/><stop offset="1" stop-color="#b87638"/>'
                '</linearGradient>' % g)
        body += ('<rect x="1.5" y="1.5" width="%g" height="%g" rx="8" fill="url(#%sw)" '
                 'stroke="#6b3f17" stroke-width="3"/>' % (w - 3, h - 3, g))
        body += ('<rect x="6" y="6" width="%g" height="%g" rx="5" fill="none" stroke="#f3cf98" '
                 'stroke-width="1.2" opacity="0.8"/>' % (w - 12, h - 12))
        fs = fit_font(text_, w - 20, h, 0.62, 0.62)
        body += text(w / 2, h / 2 + fs * 0.36, text_, fs, fill="#fff6d5", stroke="#6b3f17")
    elif style == "ribbon":
        t = h * 0.22
        # notched tails behind the band, with the folds in shadow
        body += ('<polygon points="0,%g %g,%g %g,%g 0,%g %g,%g" fill="#a8281f"/>'
                 % (t, 2 * t, t, 2 * t, h, h, 0.8 * t, (t + h) / 2))
        body += ('<polygon points="%g,%g %g,%g %g,%g %g,%g %g,%g" fill="#a8281f"/>'
                 % (w, t, w - 2 * t, t, w - 2 * t, h, w, h, w - 0.8 * t, (t + h) / 2))
        body += ('<polygon points="%g,%g %g,%g %g,%g" fill="#6e1411"/>'
                 % (t, h - t, 2 * t, h - t, 2 * t, h))
        body += ('<polygon points="%g,%g %g,%g %g,%g" fill="#6e1411"/>'
                 % (w - t, h - t, w - 2 * t, h - t, w - 2 * t, h))
        body += ('<rect x="%g" y="1" width="%g" height="%g" rx="%g" fill="#f0605a" '
                 'stroke="#7e1d19" stroke-width="1.5"/>' % (t, w - 2 * t, h - t - 2, t * 0.5))
        fs = fit_font(text_, w - 4 * t, h - t, 0.62, 0.56)
        body += text(w / 2, (h - t) / 2 + fs * 0.36 + 1, text_, fs, fill="#fff8e0",
                     stroke="#7e1d19", stroke_w=fs * 0.1)
    elif style == "caption":
        fs = fit_font(text_, w - 6, h, 0.86, 0.64)
        body += text(w / 2, h / 2 + fs * 0.36, text_, fs, fill="#ffd23a", stroke="#6b3006",
                     stroke_w=fs * 0.14)
    elif style == "badge":
        pts = []
        n = 14
        for i in range(2 * n):
            a = math.pi * i / n
            rr = (1.0 if i % 2 == 0 else 0.86)
            pts.append("%g,%g" % (w / 2 + (w / 2 - 1) * rr * math.cos(a),
                                  h / 2 + (h / 2 - 1) * rr * math.sin(a)))
        body += ('<polygon points="%s" fill="#ffcf2e" stroke="#c0322c" stroke-width="2"/>'
                 % " ".join(pts))
        fs = fit_font(text_, w - 30, h, 0.5, 0.62)
        body += text(w / 2, h / 2 + fs * 0.36, text_, fs, fill="#c0322c", stroke="#fff6d5",
                     stroke_w=fs * 0.12)
    else:
        raise ValueError(style)
    return document(design, out.size, body, defs)


CHARMAP_STYLE = {
    "score": ("#ffd23a", "#6b3006", 0.14),
    "best": ("#ffffff", "#2d6a1e", 0.16),
    "fps": ("#ffffff", "#000000", 0.16),
}


def r_charmap(out, design, variant, cell, chars, style):
    cw, ch = cell
    fill, stroke, sw = CHARMAP_STYLE[style]
    fs = min(ch * 0.92, cw * 1.45)
    body = ""
    for i, c in enumerate(chars):
        cx = i * cw + cw / 2.0
        # each glyph is clipped to its own cell, so no cell bleeds into the next
        cid = _uid("c")
        body += ('<clipPath id="%s"><rect x="%g" y="0" width="%g" height="%g"/></clipPath>'
                 % (cid, i * cw + 0.5, cw - 1, ch))
        body += ('<g clip-path="url(#%s)">%s</g>'
                 % (cid, text(cx, ch * 0.5 + fs * 0.36, c, fs, fill=fill, stroke=stroke,
                              stroke_w=fs * sw)))
    return document((cw * len(chars), ch), out.size, body)


def r_button(out, design, variant, text_, pressed):
    w, h = design
    g = _uid("b")
    top, mid, dark = PALETTE["green"] if not pressed else ("#4fa336", "#2f7a1f", "#1f5514")
    dy = 1.5 if pressed else 0
    defs = ('<linearGradient id="%sg" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient>' % (g, top, mid))
    r = h * 0.42
    body = ""
    if not pressed:
        body += ('<rect x="1.5" y="3" width="%g" height="%g" rx="%g" fill="%s"/>'
                 % (w - 3, h - 4, r, dark))
    body += ('<rect x="1.5" y="%g" width="%g" height="%g" rx="%g" fill="url(#%sg)" '
             'stroke="#fff6d5" stroke-width="1.6"/>' % (1 + dy, w - 3, h - 5, r, g))
    body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#ffffff" opacity="0.25"/>'
             % (r * 0.6, 3 + dy, w - r * 1.2, (h - 5) * 0.32, (h - 5) * 0.16))
    fs = fit_font(text_, w - 14, h - 5, 0.5, 0.6)
    body += text(w / 2, 1 + dy + (h - 5) / 2 + fs * 0.36, text_, fs, fill="#fffbe8",
                 stroke=dark, stroke_w=fs * 0.14)
    return document(design, out.size, body, defs)


def r_icon(out, design, variant, icon, colour, pressed):
    w, h = design
    g = _uid("i")
    top, mid, dark = PALETTE[colour]
    if pressed:
        top, mid = mid, dark
    defs = ('<radialGradient id="%sg" cx="40%%" cy="30%%" r="75%%">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</radialGradient>' % (g, top, mid))
    r = min(w, h) / 2.0 - 1.5
    cx, cy = w / 2.0, h / 2.0
    body = ""
    if not pressed:
        body += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy + 1.2, r, dark)
    dy = 0.8 if pressed else 0
    body += ('<circle cx="%g" cy="%g" r="%g" fill="url(#%sg)" stroke="#fff6d5" '
             'stroke-width="%g"/>' % (cx, cy - 0.4 + dy, r - 0.5, g, max(1.4, r * 0.08)))
    s = r * 1.25
    body += embed("icons", cx - s / 2, cy - s / 2 - 0.4 + dy, s, s, pose=icon)
    return document(design, out.size, body, defs)


def r_arrow(out, design, variant, pressed):
    w, h = design
    top, mid, dark = PALETTE["orange"]
    if pressed:
        top, mid = mid, dark
    dy = 1.2 if pressed else 0
    d = ("M2 %g L%g 2 L%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g L%g %g Z"
         % (h / 2, h * 0.55, h * 0.55, h * 0.26, w - 8, h * 0.26, w - 2, h * 0.26, w - 2, h * 0.4,
            w - 2, h * 0.6, w - 2, h * 0.74, w - 8, h * 0.74, h * 0.55, h * 0.74, h * 0.55, h - 2))
    body = ""
    if not pressed:
        body += '<path d="%s" fill="%s" transform="translate(0 1.2)"/>' % (d, dark)
    body += ('<path d="%s" fill="%s" stroke="#fff6d5" stroke-width="1.6" stroke-linejoin="round" '
             'transform="translate(0 %g)"/>' % (d, top, dy))
    fs = h * 0.3
    body += text(w * 0.62, h / 2 + fs * 0.36 + dy, "BACK", fs, fill="#fffbe8", stroke=dark,
                 stroke_w=fs * 0.14)
    return document(design, out.size, body)


def r_howto(out, design, variant):
    w, h = design
    g = _uid("t")
    defs = ('<linearGradient id="%sp" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fff8e4"/><stop offset="1" stop-color="#f3e2b8"/>'
            '</linearGradient>' % g)
    body = ('<rect x="2" y="2" width="%g" height="%g" rx="14" fill="url(#%sp)" stroke="#a8692f" '
            'stroke-width="4"/>' % (w - 4, h - 4, g))
    body += text(w / 2, 34, "HOW TO PLAY", 26, fill="#ffd23a", stroke="#6b3006", stroke_w=3.5)
    rows = [
        (("runner", "jump"), "Tap to jump"),
        (("runner", "jump2"), "Tap again in the air: double jump"),
        (("scarecrow", None), "Dodge the scarecrows..."),
        (("crow", "flap2"), "...and the crows: a hit costs a life"),
        (("cornlife", None), "Grab corn for an extra life"),
    ]
    y = 46
    rh = (h - y - 34) / len(rows)
    for (art, pose), caption in rows:
        bw = 64 if art == "scarecrow" else 30
        body += embed(art, 20 + (64 - bw) / 2, y + 2, bw, rh - 4, pose=pose)
        body += text(98, y + rh / 2 + 5, caption, 14, fill="#5a3210", stroke=None,
                     anchor="start")
        y += rh
    body += text(w / 2, h - 16, "Never fall into a gap!", 17, fill="#c0322c", stroke="#fff6d5",
                 stroke_w=2)
    return document(design, out.size, body, defs)


def r_shopcard(out, design, variant, kind):
    w, h = design
    g = _uid("s")
    defs = ('<linearGradient id="%sc" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fff8e4"/><stop offset="1" stop-color="#f1dca9"/>'
            '</linearGradient>' % g)
    body = ('<rect x="1.5" y="1.5" width="%g" height="%g" rx="10" fill="url(#%sc)" '
            'stroke="#a8692f" stroke-width="3"/>' % (w - 3, h - 3, g))
    if kind == "dragon":
        body += embed("dragon", 6, 4, h * 1.1, h - 8)
        body += text(h * 1.1 + (w - h * 1.1) / 2 + 2, h / 2 + 2, "DRAGON", h * 0.28,
                     fill="#3f8f2a", stroke="#fff6d5", stroke_w=h * 0.04)
        body += text(h * 1.1 + (w - h * 1.1) / 2 + 2, h / 2 + h * 0.34, "LIVES x10", h * 0.22,
                     fill="#c0322c", stroke=None)
    else:
        body += embed("heart", w / 2 - 30, 10, 60, 52)
        body += text(w / 2, 84, "REVIVE", 24, fill="#c0322c", stroke="#fff6d5", stroke_w=3)
        body += text(w / 2, 106, "keep running after a fall", 11, fill="#5a3210", stroke=None)
    return document(design, out.size, body, defs)


def r_ground(out, design, variant, piece, geom):
    """A ground piece: soil over exactly the walkable width, grass on the
    walking line, and tall grass and flowers above it."""
    W, H = geom["W"], geom["H"]
    half, surface = geom["half"], geom["surface"]
    k = 2.4 if variant == "ipad" else 1.0
    rnd = random.Random(1000 + piece * 17 + (7 if variant == "ipad" else 0))
    x0, x1 = W - half, W + half
    ys = H - surface                 # walking line, from the top of the image
    room = max(0.0, ys - 1)          # space above the walking line
    g = _uid("g")
    defs = ('<linearGradient id="%sd" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#9a6431"/><stop offset="1" stop-color="#5e3b1a"/>'
            '</linearGradient>'
            '<linearGradient id="%sg" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8fdc55"/><stop offset="1" stop-color="#4e9f2f"/>'
            '</linearGradient>' % (g, g))
    body = ""
    # tall grass and flowers behind the walking line
    veg = min(room, 18 * k)
    n = int((x1 - x0) / (7 * k))
    for i in range(n):
        bx = x0 + 3 * k + (x1 - x0 - 6 * k) * (i + rnd.random() * 0.8) / max(1, n)
        bh = veg * (0.35 + 0.65 * rnd.random())
        lean = (rnd.random() - 0.5) * 6 * k
        col = rnd.choice(["#3f8f2a", "#56ad36", "#6cc24a", "#4a9a30"])
        body += ('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="%s"/>'
                 % (bx - 1.6 * k, ys + 2 * k, bx + lean * 0.3, ys - bh * 0.5, bx + lean, ys - bh,
                    bx + lean * 0.2 + 0.6 * k, ys - bh * 0.5, bx + 1.6 * k, ys + 2 * k, col))
    flowers = max(1, int((x1 - x0) / (45 * k)))
    for i in range(flowers):
        fx = x0 + 10 * k + (x1 - x0 - 20 * k) * (i + 0.2 + 0.6 * rnd.random()) / flowers
        fh = veg * (0.55 + 0.4 * rnd.random())
        if fh < 5 * k:
            continue
        petal = rnd.choice(["#ffffff", "#ffd23a", "#f0605a", "#c88cff"])
        body += ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#2d6a1e" stroke-width="%g"/>'
                 % (fx, ys + 1 * k, fx, ys - fh, 0.9 * k))
        pr = 1.9 * k
        for a in range(5):
            ang = a * 2 * math.pi / 5
            body += ('<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
                     % (fx + pr * math.cos(ang), ys - fh + pr * math.sin(ang), pr * 0.85, petal))
        body += '<circle cx="%g" cy="%g" r="%g" fill="#e07b14"/>' % (fx, ys - fh, pr * 0.7)
    # soil, from the walking line down to the bottom of the image
    bottom = 2 * H
    r = min(6 * k, (bottom - ys) / 2)
    body += ('<path d="M%g %g L%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" fill="url(#%sd)"/>'
             % (x0, ys, x1, ys, x1, bottom - r, x1, bottom, x1 - r, bottom,
                x0 + r, bottom, x0, bottom, x0, bottom - r, g))
    for i in range(int((x1 - x0) * (bottom - ys) / (120 * k * k)) + 1):
        sx = x0 + 4 * k + (x1 - x0 - 8 * k) * rnd.random()
        sy = ys + 7 * k + max(0.0, bottom - ys - 9 * k) * rnd.random()
        if sy > bottom - 2 * k:
            continue
        body += ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.7"/>'
                 % (sx, sy, (1.2 + 1.6 * rnd.random()) * k, (0.8 + 0.8 * rnd.random()) * k,
                    rnd.choice(["#b08050", "#4a2c10", "#c49a6c"])))
    # the grass band on the walking line, with a scalloped lower edge
    band = 5 * k
    d = "M%g %g L%g %g L%g %g" % (x0 - 1 * k, ys - 1.5 * k, x1 + 1 * k, ys - 1.5 * k, x1 + 1 * k, ys + band)
    steps = max(2, int((x1 - x0) / (8 * k)))
    for i in range(steps, 0, -1):
        xa = x0 + (x1 - x0) * i / steps
        xb = x0 + (x1 - x0) * (i - 1) / steps
        d += " Q%g %g %g %g" % ((xa + xb) / 2, ys + band + 3.5 * k, xb, ys + band)
    d += " L%g %g Z" % (x0 - 1 * k, ys + band)
    body += '<path d="%s" fill="url(#%sg)" stroke="#2d6a1e" stroke-width="%g"/>' % (d, g, 0.6 * k)
    body += ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#c3f28c" stroke-width="%g" '
             'stroke-linecap="round" opacity="0.8"/>' % (x0 + 2 * k, ys - 0.6 * k, x1 - 2 * k,
                                                         ys - 0.6 * k, 0.9 * k))
    return document(design, out.size, body, defs)


def r_sheet_texture(out, art, cells, cell, design=None, variant=None):
    w, h = out.size
    body = ""
    for fname, pose, (x, y, cw, ch) in cells:
        body += embed(art, x, y, cw, ch, pose=pose, overflow="hidden")
    return document((w, h), out.size, body)


RECIPES = {
    "art": lambda o, **k: r_art(o, k["art"], k["design"], k["variant"], k.get("pose")),
    "backdrop": lambda o, **k: r_backdrop(o, k["design"], k["variant"]),
    "pausebg": lambda o, **k: r_pausebg(o, k["design"], k["variant"]),
    "splash": lambda o, **k: r_splash(o, k["design"], k["variant"]),
    "title": lambda o, **k: r_title(o, k["design"], k["variant"]),
    "heading": lambda o, **k: r_heading(o, k["design"], k["variant"], k["text"], k["style"]),
    "charmap": lambda o, **k: r_charmap(o, None, None, k["cell"], k["chars"], k["style"]),
    "button": lambda o, **k: r_button(o, k["design"], k["variant"], k["text"], k["pressed"]),
    "icon": lambda o, **k: r_icon(o, k["design"], k["variant"], k["icon"], k["colour"], k["pressed"]),
    "arrow": lambda o, **k: r_arrow(o, k["design"], k["variant"], k["pressed"]),
    "howto": lambda o, **k: r_howto(o, k["design"], k["variant"]),
    "shopcard": lambda o, **k: r_shopcard(o, k["design"], k["variant"], k["kind"]),
    "ground": lambda o, **k: r_ground(o, k["design"], k["variant"], k["piece"], k["geom"]),
    "sheet_texture": lambda o, **k: r_sheet_texture(o, k["art"], k["cells"], k["cell"]),
}


def svg_for(out):
    fn, kw = out.recipe
    return RECIPES[fn](out, **kw)
