"""The cats: one shared skeleton (Skeletons/Cat.json) and one skin per cat, each part a separate
picture so the skeleton can move it; plus each cat's shop preview and locked preview."""
import math

import palette as P
import sheet
import svg
from svg import circle, ellipse, fill, path, rect, shaded, stroke

FOLDER = "Sprites/Cats/"
SKELETON = "Skeletons/Cat"

# Parts in skeleton units (one hundredth of a world unit; pictures at svg.SCALE pixels a unit).
# name: (canvas w, h, bone, offset x, y (y up), attachment scale x)
BODY = (150, 132)
HEAD = (196, 196)
EAR = (64, 76)
EYE = (46, 52)
MOUTH = (56, 48)
PAW = (52, 40)
TAIL = (84, 128)
TEAR = (22, 60)
SWEAT = (30, 40)


class Cat:
    def __init__(self, skin, fur, belly=None, pattern=None, patch=None, eye=P.TEAL, inner_ear=P.PINK,
                 nose=P.ROSE, dress=None, feet=None, title=None):
        self.skin = skin
        self.fur = fur
        self.dark = P.shade(fur, 0.2)
        self.belly = belly or P.light(fur, 0.6)
        self.pattern = pattern  # "tabby", "socks", None
        self.patch = patch  # a second coat colour on the head and tail tip
        self.eye = eye
        self.inner_ear = inner_ear
        self.nose = nose
        self.dress = dress  # "bunny", "egg", "chicken", "witch", "ghost", "bolts"
        self.feet = feet or fur
        self.title = title or skin.replace("_", " ")


# The fixed shop order of the first cats; ids are the skins.
CATS = [
    Cat("Brown_Cat", "#c98652", belly="#ffe2bf", pattern="tabby", patch="#8e5433", eye="#5fb86a"),
    Cat("White_Cat", "#fbf4ee", belly="#ffffff", patch="#f4c9a0", eye="#6fb2e8", inner_ear=P.PINK),
    Cat("Yellow_Cat", "#ffc85a", belly="#fff0c8", pattern="tabby", patch="#eb9a35", eye="#6d9fe0"),
    Cat("Cat_Bunny", "#f7f0f2", belly="#ffffff", eye="#e07aa2", dress="bunny", feet="#ffd4e2"),
    Cat("Cat_Egg", "#ffe9b8", belly="#fff8e6", eye="#e49a3a", dress="egg", feet="#fff4da"),
    Cat("Cat_Chicken", "#ffe066", belly="#fff4c2", eye="#d0653c", dress="chicken", feet="#ffb347", nose="#ff9a3a"),
    # Three ids of the shop order get a plain look of our own: a plum-grey cat in socks, a
    # peach cat with rosy spots and a periwinkle cat in socks.
    Cat("Wednesday_Cat", "#7d6f86", belly="#c9bfd2", pattern="socks", patch="#5e5268", eye="#b89ae8", title="Plum Cat"),
    Cat("Frankenstein", "#9ccf86", belly="#d8eec8", pattern="stitches", patch="#4b4a5e", eye="#e6c24a", dress="bolts"),
    Cat("Witch", "#6b5a86", belly="#b8a6d4", eye="#9fe06a", dress="witch", inner_ear="#d9a6e8"),
    Cat("Ghost", "#eef3fb", belly="#ffffff", eye="#7a8fe0", dress="ghost", inner_ear="#cfd9f2", nose="#b6c2ea"),
    Cat("Enid_Cat", "#ffd9a8", belly="#fff3e0", pattern="spots", patch="#f5a0b8", eye="#5fb8c8", title="Peach Cat"),
    Cat("Smurf_Cat", "#a8c4f0", belly="#eef4ff", pattern="socks", patch="#7f9fd6", eye="#f0b84a", inner_ear="#f7b8d0", title="Periwinkle Cat"),
    Cat("Cat1_Orange", "#f59a4a", belly="#ffe0bf", pattern="tabby", patch="#d06a2a", eye="#7cc47a"),
    Cat("Cat1_Grey", "#a6a3b4", belly="#eeebf4", pattern="socks", patch="#7d7a8e", eye="#f0b84a"),
    Cat("Cat1_White2", "#fffaf4", belly="#ffffff", patch="#b9876a", eye="#80c0a8", pattern="spots"),
    Cat("Black_Cat", "#4f4550", belly="#7d727e", eye="#f2d04a", inner_ear="#c48aa0", nose="#c87890", feet="#6a5f6b"),
    Cat("Cat1_Yellow", "#ffd978", belly="#fff4d0", pattern="tabby", patch="#eeab3a", eye="#8a6fd0"),
    # The shop's coming-soon filler (not obtainable): a plain grey cat shown with a question mark.
    Cat("ComingSoon_Cat", "#d6ccd0", belly="#f1ebed", eye="#a2928f", inner_ear="#e8d8de", nose="#b8a6ac", title="Coming Soon"),
]
COMING_SOON = "ComingSoon_Cat"


def ow():
    return svg.OUTLINE_W


# ---------- parts (each drawn in its own canvas, y down) ----------

def head(c):
    w, h = HEAD
    # A soft, wide head; cheeks bulge a little at the sides.
    d = ("M 98 44 C 152 44 186 74 188 118 C 190 150 170 176 132 184 C 110 189 86 189 64 184 "
         "C 26 176 6 150 8 118 C 10 74 44 44 98 44 Z")
    shape = path(d)
    extra = ""
    if c.patch and c.pattern != "tabby" and c.pattern != "stitches":
        extra += fill(ellipse(146, 92, 44, 40), c.patch)
    if c.pattern == "tabby":
        for dx, ln in ((-22, 26), (0, 32), (22, 26)):
            extra += stroke(path("M %g 50 L %g %g" % (98 + dx, 98 + dx * 0.8, 50 + ln)), c.patch, 8)
        for s in (-1, 1):
            for k in (0, 14):
                extra += stroke(path("M %g %g L %g %g" % (98 + s * 92, 118 + k, 98 + s * 70, 122 + k)), c.patch, 7)
    if c.pattern == "spots":
        extra += fill(ellipse(54, 84, 22, 18), c.patch)
    if c.pattern == "stitches":
        extra += fill(path("M 8 118 C 10 74 44 44 98 44 C 152 44 186 74 188 118 L 188 86 Q 98 40 8 86 Z"), c.patch)
        extra += stroke(path("M 40 76 L 78 64"), P.INK, 3) + "".join(stroke(path("M %g %g L %g %g" % (x, y - 6, x + 2, y + 6)), P.INK, 3) for x, y in ((46, 74), (58, 70), (70, 66)))
    muzzle = fill(ellipse(98, 150, 40, 26), c.belly)
    blush = "".join(fill(ellipse(x, 150, 17, 10), P.BLUSH, 'opacity="0.55"') for x in (42, 154))
    out = ""
    if c.dress == "ghost":
        # A little sheet hood with a wavy hem over the head.
        hood = path("M 20 124 C 14 60 56 26 98 26 C 140 26 182 60 176 124 Z")
        out += shaded(hood, "#ffffff", "#dbe3f3", ow=ow())
    out += shaded(shape, c.fur, c.dark, ow=ow(), shift=(-5, -8), gloss=(70, 70, 26, 12), extra=extra + muzzle + blush)
    out += fill(path("M 88 136 Q 98 130 108 136 Q 106 146 98 148 Q 90 146 88 136 Z"), c.nose) + stroke(path("M 88 136 Q 98 130 108 136 Q 106 146 98 148 Q 90 146 88 136 Z"), width=3)
    for s in (-1, 1):
        for k, dy in ((0, -4), (1, 6)):
            out += stroke(path("M %g %g Q %g %g %g %g" % (98 + s * 50, 150 + dy, 98 + s * 72, 146 + dy * 1.6, 98 + s * 92, 148 + dy * 2.4)), P.INK, 2.6, 'opacity="0.7"')
    if c.dress == "bunny":
        out += shaded(path("M 40 66 Q 98 26 156 66 Q 160 80 150 84 Q 98 56 46 84 Q 36 80 40 66 Z"), P.PINK, ow=4)
    if c.dress == "egg":
        # Half an egg shell worn as a cap, zigzag edge.
        zig = "M 22 92 " + " ".join("L %g %g" % (22 + i * 19.2, 92 + (10 if i % 2 else -6)) for i in range(1, 9)) + " L 176 92 C 170 40 136 20 98 20 C 60 20 26 40 22 92 Z"
        out += shaded(path(zig), "#fffaf0", "#efdcc0", ow=ow(), gloss=(68, 44, 22, 10))
        out += fill(ellipse(130, 50, 8, 6), "#f2d7a8") + fill(ellipse(70, 70, 6, 4), "#f2d7a8")
    if c.dress == "chicken":
        comb = path("M 72 50 Q 70 20 88 26 Q 94 4 108 22 Q 124 10 124 34 Q 132 44 120 52 Z")
        out = shaded(comb, P.TOMATO, ow=ow()) + out
    if c.dress == "witch":
        brim = ellipse(98, 58, 96, 18)
        cone = path("M 50 56 Q 70 40 96 -2 Q 110 -20 136 -8 Q 118 -4 122 20 L 146 56 Z")
        out += shaded(cone, "#5a3f7a", "#3f2a5c", ow=ow(), extra=fill(rect(40, 40, 120, 12), P.HONEY))
        out += shaded(brim, "#5a3f7a", "#3f2a5c", ow=ow())
    if c.dress == "bolts":
        for s in (-1, 1):
            out = shaded(rect(98 + s * 96 - 10, 120, 20, 16, 4), "#b9b4c8", ow=4) + out
    return w, h, out


def ear(c):
    w, h = EAR
    if c.dress == "bunny":
        shape = path("M 18 74 C 4 40 10 6 28 4 C 46 2 54 40 46 74 Z")
        inner = fill(path("M 24 66 C 16 42 20 16 29 14 C 38 14 42 42 38 66 Z"), P.PINK)
        return w, h, shaded(shape, "#ffffff", "#e8dde2", ow=ow(), extra=inner)
    if c.dress == "ghost":
        return w, h, ""
    shape = path("M 10 72 C 6 44 8 18 16 8 C 20 4 24 4 28 8 C 40 20 52 38 58 60 C 60 70 54 76 44 76 L 18 76 Z")
    inner = fill(path("M 20 66 C 18 46 20 28 24 20 C 32 30 40 44 46 62 Z"), c.inner_ear)
    tip = fill(path("M 16 8 C 20 4 24 4 28 8 L 34 16 L 14 20 Z"), c.patch) if c.pattern == "tabby" else ""
    return w, h, shaded(shape, c.fur, c.dark, ow=ow(), shift=(-3, -5), extra=tip + inner)


def body(c):
    w, h = BODY
    d = "M 75 8 C 112 8 132 58 136 92 C 140 120 114 128 75 128 C 36 128 10 120 14 92 C 18 58 38 8 75 8 Z"
    shape = path(d)
    extra = fill(ellipse(75, 92, 36, 34), c.belly)
    if c.pattern == "tabby":
        for y in (40, 62):
            for s in (-1, 1):
                extra += stroke(path("M %g %g Q %g %g %g %g" % (75 + s * 66, y, 75 + s * 52, y - 2, 75 + s * 46, y + 8)), c.patch, 7)
    if c.pattern == "spots":
        extra += fill(ellipse(112, 70, 20, 24), c.patch)
    if c.pattern == "stitches":
        extra += stroke(path("M 40 40 L 60 60"), P.INK, 3) + "".join(stroke(path("M %g %g L %g %g" % (x - 5, y + 5, x + 5, y - 5)), P.INK, 3) for x, y in ((45, 45), (55, 55)))
    out = ""
    if c.dress == "bunny":
        extra += fill(ellipse(75, 96, 30, 26), "#ffffff")
    if c.dress == "egg":
        zig = "M 6 66 " + " ".join("L %g %g" % (6 + i * 17.25, 66 + (12 if i % 2 else -4)) for i in range(1, 9)) + " L 144 66 C 150 110 120 130 75 130 C 30 130 0 110 6 66 Z"
        over = shaded(path(zig), "#fffaf0", "#efdcc0", ow=ow(), gloss=(40, 90, 14, 10))
        return w, h, shaded(shape, c.fur, c.dark, ow=ow(), extra=extra) + over
    if c.dress == "chicken":
        for s in (-1, 1):
            wing = path("M %g 50 Q %g 60 %g 100 Q %g 96 %g 74 Z" % (75 + s * 50, 75 + s * 76, 75 + s * 66, 75 + s * 52, 75 + s * 50))
            out += shaded(wing, "#ffd23a", ow=4)
        return w, h, shaded(shape, c.fur, c.dark, ow=ow(), extra=extra) + out
    if c.dress == "witch":
        cape = path("M 28 30 Q 75 52 122 30 L 140 120 Q 75 134 10 120 Z")
        return w, h, shaded(shape, c.fur, c.dark, ow=ow(), extra=extra) + shaded(cape, "#5a3f7a", "#3f2a5c", ow=ow(), extra=fill(circle(75, 40, 8), P.HONEY))
    if c.dress == "ghost":
        hem = "M 12 40 Q 75 0 138 40 L 142 116 " + " ".join("Q %g %g %g %g" % (142 - i * 16 - 8, 130 if i % 2 == 0 else 112, 142 - (i + 1) * 16, 120) for i in range(8)) + " L 8 120 Z"
        return w, h, shaded(path(hem), "#ffffff", "#dbe3f3", ow=ow(), gloss=(46, 50, 16, 10))
    if c.dress == "bolts":
        extra += fill(rect(36, 16, 78, 14, 4), "#4b4a5e")
    return w, h, shaded(shape, c.fur, c.dark, ow=ow(), shift=(-5, -8), extra=extra) + out


def paw(c):
    w, h = PAW
    col = c.belly if c.pattern == "socks" else c.fur
    if c.dress == "ghost":
        col = "#ffffff"
    shape = ellipse(26, 22, 22, 15)
    toes = "".join(stroke(path("M %g 10 L %g 18" % (x, x)), P.shade(col, 0.35), 3) for x in (19, 33))
    return w, h, shaded(shape, col, P.shade(col, 0.2), ow=ow(), shift=(-2, -4), extra=toes)


def tail(c):
    w, h = TAIL
    d = "M 12 118 C 58 118 70 82 58 56 C 50 38 54 18 70 16"
    tip = c.patch if c.patch and c.pattern != "stitches" else c.dark
    if c.dress == "ghost":
        return w, h, stroke(path(d), P.OUTLINE, 22 + 2 * ow()) + stroke(path(d), "#ffffff", 22)
    if c.dress == "chicken":
        fan = "".join(shaded(ellipse(60 + dx, 40 + dy, 12, 30), col, ow=4) for dx, dy, col in ((-14, 8, "#ffd23a"), (0, 0, "#ffb347"), (14, 8, "#ffd23a")))
        return w, h, stroke(path("M 12 118 C 40 118 56 100 60 70"), P.OUTLINE, 22 + 2 * ow()) + stroke(path("M 12 118 C 40 118 56 100 60 70"), c.fur, 22) + fan
    out = stroke(path(d), P.OUTLINE, 24 + 2 * ow()) + stroke(path(d), c.fur, 24)
    out += stroke(path("M 60 28 C 62 20 66 17 70 16"), tip, 24)
    out += stroke(path("M 24 110 C 48 106 60 88 56 66"), P.light(c.fur, 0.35), 6, 'opacity="0.6"')
    if c.dress == "bunny":
        out = stroke(path("M 12 118 C 30 118 40 108 44 98"), P.OUTLINE, 24 + 2 * ow()) + stroke(path("M 12 118 C 30 118 40 108 44 98"), c.fur, 24)
        out += shaded(circle(48, 92, 20), "#ffffff", "#e8dde2", ow=ow())
    return w, h, out


def eye_open(c):
    w, h = EYE
    out = fill(ellipse(23, 26, 19, 22), P.OUTLINE)
    out += svg.clipped(ellipse(23, 26, 15.5, 18.5), fill(ellipse(23, 34, 16, 16), c.eye) + fill(ellipse(23, 26, 10, 13), P.INK))
    out += fill(circle(16, 17, 6.5), "#ffffff") + fill(circle(29, 35, 3), "#ffffff")
    return w, h, out


def eye_closed():
    w, h = EYE
    return w, h, stroke(path("M 6 28 Q 23 38 40 28"), P.OUTLINE, 5.5)


def eye_happy():
    w, h = EYE
    return w, h, stroke(path("M 6 32 Q 23 14 40 32"), P.OUTLINE, 5.5)


def mouth_closed():
    w, h = MOUTH
    return w, h, stroke(path("M 12 14 Q 20 24 28 14 Q 36 24 44 14"), P.OUTLINE, 3.8)


def mouth_open():
    w, h = MOUTH
    shape = path("M 8 10 Q 28 6 48 10 Q 48 42 28 44 Q 8 42 8 10 Z")
    inner = fill(ellipse(28, 38, 14, 9), P.CORAL)
    return w, h, shaded(shape, "#8a3a48", "#6a2a38", ow=4, shift=(0, -3), extra=inner)


def mouth_sad():
    w, h = MOUTH
    return w, h, stroke(path("M 14 28 Q 28 16 42 28"), P.OUTLINE, 4)


def mouth_chew():
    w, h = MOUTH
    shape = path("M 14 14 Q 28 10 42 14 Q 42 30 28 30 Q 14 30 14 14 Z")
    return w, h, shaded(shape, "#8a3a48", "#6a2a38", ow=3.5, shift=(0, -2), extra=fill(ellipse(28, 27, 8, 5), P.CORAL))


def tear():
    w, h = TEAR
    drop = path("M 11 8 Q 20 30 18 44 Q 11 54 4 44 Q 2 30 11 8 Z")
    return w, h, shaded(drop, "#9fd8f2", "#6ab8e0", ow=3, shift=(-1, -2), gloss=(9, 36, 3, 5))


def sweat():
    w, h = SWEAT
    drop = path("M 15 4 Q 28 24 24 32 Q 15 40 6 32 Q 2 24 15 4 Z")
    return w, h, shaded(drop, "#bfe6f6", "#8ccbe6", ow=3, shift=(-1, -2), gloss=(11, 26, 3, 4))


# ---------- skeleton ----------

# Bone: name, parent, x, y (in the parent's space, y up).
BONES = [
    ("root", None, 0, 0),
    ("hip", "root", 0, 0),
    ("body", "hip", 0, 0),
    ("tail", "body", 50, 26),
    ("paw_left", "body", -30, 12),
    ("paw_right", "body", 30, 12),
    ("head", "body", 0, 100),
    ("ear_left", "head", -52, 118),
    ("ear_right", "head", 52, 118),
    ("eye_left", "head", -38, 86),
    ("eye_right", "head", 38, 86),
    ("mouth", "head", 0, 44),
    ("tear_left", "head", -44, 52),
    ("tear_right", "head", 44, 52),
    ("sweat", "head", 82, 128),
]

# Slot: name, bone, setup attachment (back to front).
SLOTS = [
    ("tail", "tail", "tail"),
    ("ear_left", "ear_left", "ear"),
    ("ear_right", "ear_right", "ear"),
    ("body", "body", "body"),
    ("head", "head", "head"),
    ("eye_left", "eye_left", "eye_open"),
    ("eye_right", "eye_right", "eye_open"),
    ("mouth", "mouth", "mouth_closed"),
    ("tear_left", "tear_left", None),
    ("tear_right", "tear_right", None),
    ("sweat", "sweat", None),
    ("paw_left", "paw_left", "paw"),
    ("paw_right", "paw_right", "paw"),
]

# Pictures of each skin: picture name, drawer, (slot, attachment, offset x, y, scale x).
SKIN_PARTS = [
    ("Tail", tail, [("tail", "tail", 30, 52, 1)]),
    ("Ear", ear, [("ear_left", "ear", -4, 26, 1), ("ear_right", "ear", 4, 26, -1)]),
    ("Body", body, [("body", "body", 0, 64, 1)]),
    ("Head", head, [("head", "head", 0, 72, 1)]),
    ("EyeOpen", eye_open, [("eye_left", "eye_open", 0, 0, 1), ("eye_right", "eye_open", 0, 0, -1)]),
    ("Paw", paw, [("paw_left", "paw", 0, 0, 1), ("paw_right", "paw", 0, 0, -1)]),
]
SHARED_PARTS = [
    ("EyeClosed", eye_closed, [("eye_left", "eye_closed", 0, 0, 1), ("eye_right", "eye_closed", 0, 0, -1)]),
    ("EyeHappy", eye_happy, [("eye_left", "eye_happy", 0, 0, 1), ("eye_right", "eye_happy", 0, 0, -1)]),
    ("MouthClosed", mouth_closed, [("mouth", "mouth_closed", 0, 0, 1)]),
    ("MouthOpen", mouth_open, [("mouth", "mouth_open", 0, -6, 1)]),
    ("MouthChew", mouth_chew, [("mouth", "mouth_chew", 0, -4, 1)]),
    ("MouthSad", mouth_sad, [("mouth", "mouth_sad", 0, -2, 1)]),
    ("Tear", tear, [("tear_left", "tear", 0, -20, 1), ("tear_right", "tear", 0, -20, -1)]),
    ("Sweat", sweat, [("sweat", "sweat", 0, 0, 1)]),
]


def attachment(texture, size, dx, dy, sx):
    a = {"texture": texture, "size": [size[0], size[1]]}
    if dx or dy:
        a["offset"] = [dx, dy]
    if sx != 1:
        a["scale"] = [sx, 1]
    return a


def skins():
    out = {"default": {}}
    for name, drawer, uses in SHARED_PARTS:
        w, h, _ = drawer()
        for slot, att, dx, dy, sx in uses:
            out["default"].setdefault(slot, {})[att] = attachment(FOLDER + "Shared/" + name, (w, h), dx, dy, sx)
    for c in CATS:
        skin = {}
        for name, drawer, uses in SKIN_PARTS:
            w, h, _ = drawer(c)
            for slot, att, dx, dy, sx in uses:
                skin.setdefault(slot, {})[att] = attachment(FOLDER + c.skin + "/" + name, (w, h), dx, dy, sx)
        out[c.skin] = skin
    return out


def draw_pictures():
    for name, drawer, _ in SHARED_PARTS:
        w, h, body_ = drawer()
        sheet.picture(FOLDER + "Shared/" + name, w, h, body_)
    for c in CATS:
        for name, drawer, _ in SKIN_PARTS:
            w, h, body_ = drawer(c)
            sheet.picture(FOLDER + c.skin + "/" + name, w, h, body_)


def skeleton():
    import animations
    return {
        "name": "cat",
        "bones": [dict([("name", n)] + ([("parent", p)] if p else []) + ([("at", [x, y])] if (x or y) else [])) for n, p, x, y in BONES],
        "slots": [dict([("name", n), ("bone", b)] + ([("attachment", a)] if a else [])) for n, b, a in SLOTS],
        "skins": skins(),
        "events": {"bite": {}, "step": {}},
        "animations": animations.all_animations(),
    }


# ---------- composing a pose from the parts (previews) ----------

def world_bones(pose=None):
    """Absolute positions (y up) of each bone in the setup pose plus a pose's (translate, rotate,
    scale) per bone; rotation and scale are applied around each bone, as the engine does."""
    pose = pose or {}
    result = {}
    for name, parent, x, y in BONES:
        t, r, s = pose.get(name, ((0, 0), 0, (1, 1)))
        local = (x + t[0], y + t[1], r, s)
        if parent is None:
            result[name] = (local[0], local[1], local[2], local[3][0], local[3][1])
        else:
            px, py, pr, psx, psy = result[parent]
            lx, ly = local[0] * psx, local[1] * psy
            a = math.radians(pr)
            wx = px + lx * math.cos(a) - ly * math.sin(a)
            wy = py + lx * math.sin(a) + ly * math.cos(a)
            result[name] = (wx, wy, pr + local[2], psx * local[3][0], psy * local[3][1])
    return result


def compose(c, pose=None, slots=None, x0=0.0, y0=0.0, k=1.0, tint=None):
    """SVG of a cat figure with its root at (x0, y0) in an SVG canvas (y down), k canvas units a
    skeleton unit. slots: slot -> attachment (None hides)."""
    bones = world_bones(pose)
    sk = skins()
    shown = {n: a for n, _, a in SLOTS}
    shown.update(slots or {})
    out = []
    for name, bone, _ in SLOTS:
        att = shown.get(name)
        if not att:
            continue
        a = sk[c.skin].get(name, {}).get(att) or sk["default"].get(name, {}).get(att)
        if not a:
            continue
        bx, by, br, bsx, bsy = bones[bone]
        ox, oy = a.get("offset", [0, 0])
        sx = a.get("scale", [1, 1])[0]
        w, h = a["size"]
        tr = "translate(%g %g) rotate(%g) scale(%g %g) translate(%g %g) scale(%g 1)" % (
            x0 + bx * k, y0 - by * k, -br, bsx * k, bsy * k, ox, -oy, sx)
        out.append('<g transform="%s">%s</g>' % (tr, svg.image(sheet.file_of(a["texture"]), -w / 2, -h / 2, w, h)))
    g = "".join(out)
    if tint:
        fid = svg.uid("f")
        g = ('<filter id="%s"><feFlood flood-color="%s"/><feComposite in2="SourceAlpha" operator="in"/></filter>'
             '<g filter="url(#%s)">%s</g>' % (fid, tint, fid, g))
    return g


def feet_image(c, x0, y0, k):
    """The theme's feet under a cat, tinted with the cat's feet colour."""
    import theme
    fid = svg.uid("f")
    w, h = 150, 44
    return ('<filter id="{f}"><feFlood flood-color="{c}"/><feComposite in2="SourceGraphic" operator="arithmetic" k1="1"/></filter>'
            '<g filter="url(#{f})">{img}</g>').format(f=fid, c=c.feet, img=svg.image(sheet.file_of(theme.FOLDER + "Feet"), x0 - w / 2 * k, y0 - 14 * k, w * k, h * k))


def previews():
    for c in CATS:
        w, h = 260, 300
        figure = compose(c, x0=124, y0=280, k=0.86)
        card = fill(ellipse(124, 282, 84, 13), P.OUTLINE, 'opacity="0.18"')
        if c.skin != COMING_SOON:
            sheet.picture(FOLDER + "Previews/" + c.skin, w, h, card + feet_image(c, 124, 278, 0.86) + figure)
        locked = compose(c, x0=124, y0=280, k=0.86, tint="#6e5a62")
        if c.skin == COMING_SOON:
            locked += question_bubble(124, 150)
            sheet.picture(FOLDER + "Previews/" + c.skin, w, h, card + '<g opacity="0.9">%s</g>' % locked)
        sheet.picture(FOLDER + "Previews/" + c.skin + "_Locked", w, h, card + '<g opacity="0.9">%s</g>' % locked)


def question_bubble(cx, cy):
    """A round cream bubble with a question mark: the coming-soon sign."""
    out = shaded(circle(cx, cy, 46), P.CREAM, P.CREAM_SHADE, ow=5, gloss=(cx - 18, cy - 22, 12, 7))
    out += ('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="70" text-anchor="middle" '
            'fill="%s">?</text>' % (cx, cy + 25, P.PLUM))
    return out


def records():
    """The cats' own values the shop records carry: feet colour and the pictures."""
    def rgba(col):
        return [round(int(col[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)] + [1.0]
    return {"cats": [{"id": c.skin, "skinName": c.skin, "groupIndex": 0, "feetColor": rgba(c.feet),
                      "previewImage": FOLDER + "Previews/" + c.skin,
                      "previewLocked": FOLDER + "Previews/" + c.skin + "_Locked"} for c in CATS]}
