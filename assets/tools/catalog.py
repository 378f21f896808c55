"""The catalogue of every resource the game and the engine load.

Each image family has a design size in phone points and is rendered in the
variants the game asks for through its resource-name rule:

  plain  the name as it stands, 1 pixel per point (phone)
  hd     every "." of the name becomes "-hd.", 2 pixels per point
  ipad   every "." of the name becomes "-ipad.", tablet art

Tablet art is the phone design at IPAD_SCALE pixels per point (the
horizontal layout factor, so that rows and columns of the layout keep their
room; the runner, the crows and the scarecrows use the vertical factor so
that they stand on their physics bodies), except for
images whose tablet layout has numbers of its own (full-screen backdrops,
the ground pieces, the character maps); those carry an explicit tablet size
and the flag "layout", and are exempt from the proportion rule.

The catalogue is pure data plus small helpers; compose.py draws the recipes
and build_assets.py runs the renderer.
"""

TABLET_FX = 1024 / 480.0  # the horizontal layout factor
TABLET_FY = 2.4           # the vertical layout factor
IPAD_SCALE = TABLET_FX    # tablet pixels per phone point
PTM = 32                  # points per physics metre

VARIANT_SCALE = {"plain": 1.0, "hd": 2.0, "ipad": IPAD_SCALE}


def variant_name(name, variant):
    """The file name of one variant, by the game's resource-name rule."""
    if variant == "plain":
        return name
    return name.replace(".", "-%s." % variant)


def px(value, scale):
    return int(value * scale + 0.5)


class Output:
    """One file of the resources folder."""

    def __init__(self, name, kind, family, variant, size=None, recipe=None,
                 flags=None, deps=()):
        self.name = name          # file name, spaces included
        self.kind = kind          # png, plist, mp3, conf
        self.family = family      # base name shared by all variants
        self.variant = variant    # plain, hd, ipad or "-"
        self.size = size          # (w, h) in pixels for images
        self.recipe = recipe      # (function name, kwargs) for compose/sounds
        self.flags = dict(flags or {})
        self.deps = tuple(deps)   # outputs that must exist first (sheet textures)

    def manifest_line(self):
        w, h = self.size if self.size else ("-", "-")
        flags = ",".join("%s=%s" % (k, v) if v is not True else k
                         for k, v in sorted(self.flags.items())) or "-"
        return "\t".join([self.name, self.kind, self.family, self.variant,
                          str(w), str(h), flags])


OUTPUTS = []


def add(out):
    OUTPUTS.append(out)
    return out


def image(name, size, recipe, variants=("plain", "hd", "ipad"), ipad=None,
          flags=None, ipad_recipe=None, ipad_scale=IPAD_SCALE):
    """An image family: `size` in phone points; `ipad` an explicit tablet size
    in pixels (marks the family as following the tablet layout); `ipad_scale`
    the tablet pixels per point where the tablet layout leaves less room."""
    fn, kw = recipe
    for v in variants:
        f = dict(flags or {})
        if v == "ipad" and ipad is not None:
            size_px = ipad
            design = ipad
            f["layout"] = True
            r = ipad_recipe or recipe
            rfn, rkw = r
            add(Output(variant_name(name, v), "png", name, v, size_px,
                       (rfn, dict(rkw, design=design, variant=v)), f))
            continue
        s = ipad_scale if v == "ipad" else VARIANT_SCALE[v]
        size_px = (px(size[0], s), px(size[1], s))
        add(Output(variant_name(name, v), "png", name, v, size_px,
                   (fn, dict(kw, design=size, variant=v)), f))


# ---------------------------------------------------------------------------
# The run: runner, crows, scarecrow, corn, ground, sky decorations, backdrop

RUNNER = (44, 50)     # the body polygon spans x -21..19, y -21.5..24.5 points
for i in range(1, 5):
    image("skitvo_00%d.png" % i, RUNNER, ("art", {"art": "runner", "pose": "run%d" % i}),
          ipad_scale=TABLET_FY)
image("cornjump.png", RUNNER, ("art", {"art": "runner", "pose": "jump"}), ipad_scale=TABLET_FY)
image("cornhurt.png", RUNNER, ("art", {"art": "runner", "pose": "hurt"}), ipad_scale=TABLET_FY)

CROW = (48, 40)       # body polygon x -23.5..22.5, y -16..19
for i in range(1, 5):
    image("crow_00%d.png" % i, CROW, ("art", {"art": "crow", "pose": "flap%d" % i}),
          ipad_scale=TABLET_FY)

image("scarecrow.png", (176, 48), ("art", {"art": "scarecrow"}), ipad_scale=TABLET_FY)  # polygon 172 x 44
image("cornlife.png", (24, 42), ("art", {"art": "cornlife"}))      # polygon x -11.5..8.7, y -13.3..20.3

# Ground pieces: (half-width W, height H, lowering) from the phone and the
# tablet tables; the image is 2W x 2H, centred on the body, the walkable
# edge runs over +-(W div 32) metres at (H div 32 - lowering) metres.
GROUND_PHONE = [(91, 21, 0.0), (131, 23, 0.0), (276, 22, 0.0), (190, 24, 0.0),
                (276, 34, 0.7), (89, 34, 0.7), (197, 35, 0.7), (139, 35, 0.7)]
GROUND_TABLET = [(270, 77, 1.0), (294, 51, 1.0), (617, 49, 1.0), (420, 54, 0.5),
                 (617, 76, 0.7), (199, 77, 0.7), (199, 77, 0.7), (312, 79, 1.0)]
PHONE_INSET, TABLET_INSET = 0.1, 0.2


def ground_geometry(W, H, lowering, inset):
    half = (W // PTM) * PTM                       # points either side of the centre
    surface = ((H // PTM) - lowering) * PTM       # points above the centre
    return {"W": W, "H": H, "half": half, "surface": surface,
            "left": -half + inset * PTM}


for i in range(8):
    pw, ph, pl = GROUND_PHONE[i]
    tw, th, tl = GROUND_TABLET[i]
    image("stage%d.png" % (i + 1), (2 * pw, 2 * ph),
          ("ground", {"piece": i, "geom": ground_geometry(pw, ph, pl, PHONE_INSET)}),
          ipad=(2 * tw, 2 * th),
          ipad_recipe=("ground", {"piece": i, "geom": ground_geometry(tw, th, tl, TABLET_INSET)}))

# Sky decorations of the scrolling background (they hang at 170..280 points,
# so they are clouds); cloud1 and cloud2 are the tablet layer's, in "-hd" only.
image("flower1.png", (72, 36), ("art", {"art": "clouds", "pose": "puff-small"}))
image("flower2.png", (96, 44), ("art", {"art": "clouds", "pose": "puff-long"}))
image("flower3.png", (60, 30), ("art", {"art": "clouds", "pose": "puff-tiny"}))
image("cloud1.png", (96, 44), ("art", {"art": "clouds", "pose": "puff-long"}), variants=("hd",))
image("cloud2.png", (72, 36), ("art", {"art": "clouds", "pose": "puff-small"}), variants=("hd",))

image("bg1.png", (480, 320), ("backdrop", {}), ipad=(1024, 768), flags={"screen": True})
image("bg1-iphone5.png", (568, 320), ("backdrop", {}), variants=("plain", "hd"),
      flags={"screen": True})
image("pausebg.png", (480, 320), ("pausebg", {}), ipad=(1024, 768), flags={"screen": True})
image("Default.png", (320, 480), ("splash", {}), variants=("plain", "hd"))
image("loading.png", (180, 48), ("heading", {"text": "Loading...", "style": "ribbon"}))

# A ninth ground piece for the tablet run layer, which names "stage%d-hd.png" 1..9.
image("stage9.png", (220, 70), ("ground", {"piece": 8, "geom": ground_geometry(110, 35, 0.7, PHONE_INSET)}),
      variants=("hd",))

# ---------------------------------------------------------------------------
# HUD, revive offer, game over

# the revive heart stands at the right edge, in a touch area of 76 x 60 points
image("heart.png", (70, 60), ("art", {"art": "heart"}))
image("score.png", (110, 34), ("heading", {"text": "SCORE", "style": "caption"}))
image("bestscore.png", (110, 30), ("heading", {"text": "BEST", "style": "caption"}))
image("hiscore.png", (140, 40), ("heading", {"text": "NEW BEST!", "style": "badge"}))


def charmap(name, cells, first, chars, style):
    """A character map: every glyph in one row, one cell per character, from
    the first character on. `cells` maps variant -> (cell w, cell h) pixels."""
    for v, (cw, ch) in cells.items():
        f = {"cell": "%dx%d" % (cw, ch), "first": ord(first), "count": len(chars)}
        if v == "ipad":
            f["layout"] = True
        add(Output(variant_name(name, v), "png", name, v, (cw * len(chars), ch),
                   ("charmap", {"cell": (cw, ch), "chars": chars, "style": style}), f))


DIGITS = "0123456789"
charmap("score number.png", {"plain": (27, 35), "hd": (54, 70), "ipad": (64, 83)}, "0", DIGITS, "score")
charmap("bestscore number.png", {"plain": (15, 19), "hd": (30, 38), "ipad": (35, 45)}, "0", DIGITS, "best")
# The director's frame-rate label: 16 x 24 point cells from "." ("." "/" and the digits).
charmap("fps_images.png", {"plain": (16, 24), "hd": (32, 48)}, ".", "./" + DIGITS, "fps")

# ---------------------------------------------------------------------------
# Buttons: a normal ("-1") and a pressed ("-2") image each

BUTTON = (96, 34)
for base, label in [("play button", "PLAY"), ("more game button", "MORE GAMES"),
                    ("shop button", "SHOP"), ("play again button", "PLAY AGAIN"),
                    ("main menu button", "MAIN MENU"), ("resume button", "RESUME")]:
    for state in (1, 2):
        image("%s-%d.png" % (base, state), BUTTON,
              ("button", {"text": label, "pressed": state == 2}))

for base, icon, size, colour in [("game centre button", "trophy", (48, 48), "green"),
                                 ("facebook button", "share", (44, 44), "blue"),
                                 ("twitter button", "bird", (44, 44), "sky"),
                                 ("pause button", "pause", (40, 40), "orange"),
                                 ("delete button", "close", (40, 40), "red")]:
    for state in (1, 2):
        image("%s-%d.png" % (base, state), size,
              ("icon", {"icon": icon, "colour": colour, "pressed": state == 2}))

image("music button-1.png", (44, 44), ("icon", {"icon": "music", "colour": "green", "pressed": False}))
image("sound button-1.png", (44, 44), ("icon", {"icon": "speaker", "colour": "green", "pressed": False}))
image("soundoff.png", (44, 44), ("art", {"art": "icons", "pose": "off-mark"}))
image("back.png", (64, 36), ("arrow", {"pressed": False}))
image("back_clicked.png", (64, 36), ("arrow", {"pressed": True}))

# ---------------------------------------------------------------------------
# Headings and panels: pause, how to play, shop, title

image("gamepaused.png", (260, 56), ("heading", {"text": "GAME PAUSED", "style": "sign"}))
image("howto.png", (380, 250), ("howto", {}))
image("shop3.png", (120, 50), ("heading", {"text": "SHOP", "style": "sign"}))
image("dragon live.png", (200, 60), ("shopcard", {"kind": "dragon"}))
image("start with 10 lives.png", (220, 36), ("heading", {"text": "Start with 10 lives", "style": "ribbon"}))
image("revive.png", (170, 120), ("shopcard", {"kind": "revive"}))
image("title.png", (300, 80), ("title", {}))

# The tablet screens name fixed "-hd" images of their own.
TWIN = ("hd",)
image("pause.png", (60, 50), ("icon", {"icon": "pause", "colour": "orange", "pressed": False}), variants=TWIN)
image("playagain.png", (96, 40), ("button", {"text": "PLAY AGAIN", "pressed": False}), variants=TWIN)
image("mainmenu1.png", (96, 40), ("button", {"text": "MAIN MENU", "pressed": False}), variants=TWIN)
image("mainmenu2.png", (96, 40), ("button", {"text": "MAIN MENU", "pressed": False}), variants=TWIN)
image("shop2.png", (96, 40), ("button", {"text": "SHOP", "pressed": False}), variants=TWIN)
image("resume.png", (96, 40), ("button", {"text": "RESUME", "pressed": False}), variants=TWIN)
image("rate.png", (96, 40), ("button", {"text": "RATE US", "pressed": False}), variants=TWIN)
image("play.png", (58, 40), ("button", {"text": "PLAY", "pressed": False}), variants=TWIN)
image("more.png", (58, 40), ("button", {"text": "MORE", "pressed": False}), variants=TWIN)
image("news.png", (58, 40), ("button", {"text": "NEWS", "pressed": False}), variants=TWIN)
image("shop1.png", (58, 40), ("button", {"text": "SHOP", "pressed": False}), variants=TWIN)
image("fbicon.png", (44, 44), ("icon", {"icon": "share", "colour": "blue", "pressed": False}), variants=TWIN)
image("ticon.png", (44, 44), ("icon", {"icon": "bird", "colour": "sky", "pressed": False}), variants=TWIN)
image("gicon.png", (44, 44), ("icon", {"icon": "trophy", "colour": "green", "pressed": False}), variants=TWIN)
image("achievements.png", (44, 44), ("icon", {"icon": "star", "colour": "orange", "pressed": False}), variants=TWIN)
image("bsoundon.png", (44, 44), ("icon", {"icon": "music", "colour": "green", "pressed": False}), variants=TWIN)
image("ssoundon.png", (44, 44), ("icon", {"icon": "speaker", "colour": "green", "pressed": False}), variants=TWIN)
image("close.png", (40, 40), ("icon", {"icon": "close", "colour": "red", "pressed": False}), variants=TWIN)
image("logo1.png", (300, 100), ("title", {}), variants=TWIN)
image("lives.png", (200, 64), ("shopcard", {"kind": "dragon"}), variants=TWIN)

# ---------------------------------------------------------------------------
# Engine resources

image("fire.png", (64, 64), ("art", {"art": "fire"}), variants=("plain", "hd"))
image("blocks.png", (64, 64), ("art", {"art": "blocks"}), variants=("plain", "hd"))

# ---------------------------------------------------------------------------
# The program's icon, for its window and the desktop (the install puts it
# among the desktop's icons, and art/appicon.svg itself as the scalable one)

image("farmrunner.png", (256, 256), ("art", {"art": "appicon"}), variants=("plain",))

# ---------------------------------------------------------------------------
# Sprite sheets

def stage4_frames(variant):
    """Frames of the "stage4" sheet: the whole ground piece and its left end,
    middle and right end, in pixels of that variant's texture."""
    if variant == "ipad":
        W, H, low = GROUND_TABLET[3]
        g = ground_geometry(W, H, low, TABLET_INSET)
        s = 1.0
    else:
        W, H, low = GROUND_PHONE[3]
        g = ground_geometry(W, H, low, PHONE_INSET)
        s = VARIANT_SCALE[variant]
    w, h = px(2 * W, s), px(2 * H, s)
    x0 = px(W - g["half"], s)
    x1 = px(W + g["half"], s)
    cap = px(40, s)
    return [("stage4.png", (0, 0, w, h)),
            ("ground_left.png", (x0, 0, cap, h)),
            ("ground_middle.png", (x0 + cap, 0, x1 - x0 - 2 * cap, h)),
            ("ground_right.png", (x1 - cap, 0, cap, h))]


for v in ("plain", "hd", "ipad"):
    tex = variant_name("stage4.png", v)
    add(Output(variant_name("stage4.plist", v), "plist", "stage4.plist", v, None,
               ("sheet_frames", {"format": 2, "texture": tex, "frames": stage4_frames(v)}),
               {"texture": tex}, deps=(tex,)))

# The tablet player's and crows' sheets, in "-hd" only: the texture and the list.
# Every frame the tablet runner and crows name has a picture of its own: the
# runner's eight-frame run, its two jump frames and the hurt, the crow's
# seven-frame wing beat.
CORN_FRAMES = ["skitvo_00%d.png:run%d" % (i, i) for i in range(1, 9)] + \
              ["cornjump_001.png:jump", "cornjump_002.png:jump2", "cornhurt.png:hurt"]
CROW_FRAMES = ["crow_00%d.png:flap%d" % (i, i) for i in range(1, 8)]


def grid_sheet(name, art, frames, aliases, cell_pt, columns):
    cw, ch = px(cell_pt[0], 2), px(cell_pt[1], 2)
    rows = (len(frames) + columns - 1) // columns
    tex = variant_name(name + ".png", "hd")
    cells = []
    for k, spec in enumerate(frames):
        fname, pose = spec.split(":")
        cells.append((fname, pose, ((k % columns) * cw, (k // columns) * ch, cw, ch)))
    add(Output(tex, "png", name + ".png", "hd", (cw * columns, ch * rows),
               ("sheet_texture", {"art": art, "cells": cells, "cell": (cw, ch)})))
    add(Output(variant_name(name + ".plist", "hd"), "plist", name + ".plist", "hd", None,
               ("sheet_frames", {"format": 3, "texture": tex,
                                 "frames": [(c[0], c[2]) for c in cells],
                                 "aliases": aliases}),
               {"texture": tex}, deps=(tex,)))


grid_sheet("corn", "runner", CORN_FRAMES, {}, RUNNER, 4)
grid_sheet("crow", "crow", CROW_FRAMES, {}, CROW, 4)

# ---------------------------------------------------------------------------
# Sounds (MP3) and the font configuration

for name, seconds in [("button.mp3", 0.05), ("jump.mp3", 0.15), ("hit.mp3", 0.15),
                      ("dead.mp3", 0.5), ("revive.mp3", 0.5), ("gameplay.mp3", 30.0)]:
    add(Output(name, "mp3", name, "-", None, ("sound", {"sound": name[:-4]}),
               {"min_seconds": seconds}))

add(Output("fonts.conf", "conf", "fonts.conf", "-", None, ("copy", {"src": "fonts.conf"})))


def manifest_text():
    lines = ["# Every file of the resources folder, as the asset build makes it.",
             "# Regenerate with: python3 assets/tools/build_assets.py --print-manifest > assets/manifest.txt",
             "# file\tkind\tfamily\tvariant\twidth\theight\tflags"]
    lines += [o.manifest_line() for o in OUTPUTS]
    return "\n".join(lines) + "\n"


def check_unique():
    seen = set()
    for o in OUTPUTS:
        if o.name in seen:
            raise SystemExit("duplicate resource name: %s" % o.name)
        seen.add(o.name)


check_unique()
