"""The foods of the shop besides the default doughnuts: each has the pictures of a note theme per
lane colour (Brown, Pink) in its own folder Sprites/Food/<food id>/, named as the default food's
(Short, Heavy, BaseLayer, MidLayer, TopLayer, BrokenShort, BrokenLong, BrokenHeavy), a Dish
picture, and the pictures of its long-note body:

- "Candy": a striped sour candy belt (Line<colour>), no caps;
- "Halloween_Food": a gummy worm (Line<colour>) with a head and a tail cap (Head<colour>, Tail<colour>);
- "LunarNewYear_Food": a bundle of noodles (Line<colour>) with toppings (Topping1..3);
- "IceCream": one soft-serve column picture stretched over the note's length (MidLayer<colour>);
- "Cookie": stacked cookies that overlap.

Lines are tiles repeated along the body (x along the line), outlined on their long edges only.
Heavy and broken pictures are made the same way for every food from its short picture."""
import palette as P
import sheet
import svg
from svg import circle, ellipse, fill, path, rect, shaded, stroke

ROOT = "Sprites/Food/"
COLOURS = ("Brown", "Pink")


# ---------- shared makers ----------

def glow_heavy(short_body, crown):
    """A heavy note: the short picture, larger, on a golden glow with rays and a crown on top."""
    gid = svg.uid("r")
    defs = svg.radial(gid, [(0, P.GOLD, 0.9), (0.7, P.GOLD, 0.5), (1, P.GOLD, 0)])
    out = fill(circle(40, 42, 40), "url(#%s)" % gid)
    for i in range(8):
        out += '<path d="M 40 42 L 36 2 L 44 2 Z" fill="#fff3b0" opacity="0.8" transform="rotate(%d 40 42)"/>' % (i * 45 + 22)
    out += '<g transform="translate(40 46) scale(1.05) translate(-32 -33)">%s</g>' % short_body
    out += crown
    return 80, 80, defs, '<g transform="translate(40 44) scale(0.86) translate(-40 -40)">%s</g>' % out


def crumbs(colours, cx, cy):
    pts = ((-25, 6, 4.5), (24, 7, 4), (29, -3, 3.2), (-17, -6, 3.2))
    return "".join(shaded(circle(cx + dx, cy + dy, r), colours[i % len(colours)], None, ow=2.2, shift=(-1, -1.5)) for i, (dx, dy, r) in enumerate(pts))


def halves(body, w=64, h=64, split=32):
    """The picture cut in two at x = split, the halves tipped apart and dropped to the floor."""
    a, b = svg.uid(), svg.uid()
    out = '<clipPath id="%s"><path d="M -10 -10 L %g -10 L %g 22 L %g 40 L %g %g L -10 %g Z"/></clipPath>' % (
        a, split + 2, split - 4, split + 3, split - 1, h + 10, h + 10)
    out += '<clipPath id="%s"><path d="M %g -10 L %g -10 L %g %g L %g %g L %g 40 L %g 22 Z"/></clipPath>' % (
        b, split + 2, w + 10, w + 10, h + 10, split - 1, h + 10, split + 3, split - 4)
    out += '<g transform="translate(3 15) rotate(-18 12 30) scale(0.72)"><g clip-path="url(#%s)">%s</g></g>' % (a, body)
    out += '<g transform="translate(15 15) rotate(18 34 30) scale(0.72)"><g clip-path="url(#%s)">%s</g></g>' % (b, body)
    return out


def broken_short(short_body, colours):
    out = fill(ellipse(32, 54, 28, 6), P.OUTLINE, 'opacity="0.15"')
    return 64, 64, out + halves(short_body) + crumbs(colours, 32, 52)


def broken_long(mid_body, colours, splat):
    out = fill(ellipse(32, 54, 30, 6), P.OUTLINE, 'opacity="0.15"')
    s = path("M 14 50 Q 32 42 50 50 Q 60 55 48 59 Q 32 62 14 59 Q 6 55 14 50 Z")
    out += shaded(s, splat, None, ow=3.5, shift=(0, -2))
    out += '<g transform="translate(-6 26) rotate(-14 32 16) scale(0.7)">%s</g>' % mid_body
    out += '<g transform="translate(22 30) rotate(20 32 16) scale(0.6)">%s</g>' % mid_body
    return 64, 64, out + crumbs(colours, 32, 50)


def broken_heavy(short_body, colours, crown_piece):
    w, h, out = broken_short(short_body, colours)
    return w, h, out + crown_piece


def dish(brown_short, pink_short, accent):
    """The food's dish: a plate holding one of each lane colour."""
    out = fill(ellipse(48, 60, 44, 8), P.OUTLINE, 'opacity="0.15"')
    out += shaded(ellipse(48, 52, 44, 14), "#ffffff", "#d8dde8", ow=4.5, shift=(0, -3))
    out += stroke(ellipse(48, 50, 32, 8), accent, 3, 'opacity="0.8"')
    out += '<g transform="translate(8 8) scale(0.66)">%s</g>' % brown_short
    out += '<g transform="translate(46 10) scale(0.66)">%s</g>' % pink_short
    return 96, 72, out


def line_edges(w, top, bottom, width=3.5):
    return stroke(path("M -2 %g L %g %g" % (top, w + 2, top)), width=width) + stroke(path("M -2 %g L %g %g" % (bottom, w + 2, bottom)), width=width)


# ---------- Candy: wrapped sour candies, a striped sour belt ----------

CANDY = {
    "Brown": {"body": "#f0a04a", "dark": "#c8702c", "stripe": P.CREAM, "wrap": "#ffe3a8", "sugar": "#fff8e0"},
    "Pink": {"body": "#ff8fb4", "dark": "#e0608a", "stripe": "#ffffff", "wrap": "#ffd0e0", "sugar": "#fffafc"},
}


def candy_short(f):
    out = ""
    for s in (-1, 1):
        x = 32 + s * 18
        wrap = path("M %g 29 Q %g 16 %g 16 Q %g 33 %g 50 Q %g 50 %g 37 Z" % (x, x + s * 6, x + s * 13, x + s * 9, x + s * 13, x + s * 6, x))
        out += shaded(wrap, f["wrap"], P.shade(f["wrap"], 0.15), ow=4, shift=(0, -3))
    ball = circle(32, 33, 19)
    stripes = "".join(stroke(path("M %g 10 Q %g 33 %g 56" % (x, x + 8, x)), f["stripe"], 4.5) for x in (20, 30, 40))
    out += shaded(ball, f["body"], f["dark"], ow=4.5, shift=(-3, -5), gloss=(25, 24, 6, 4), extra=stripes)
    return out


def candy_crown():
    return shaded(svg.path(svg.star_path(40, 12, 12, 5.5)), P.GOLD, P.GOLD_SHADE, ow=3.5, shift=(-1, -2))


def candy_slab(f, y, w=56, h=16, x=4, caps=False):
    slab = rect(x, y, w, h, h / 2)
    stripes = "".join(stroke(path("M %g %g L %g %g" % (sx, y - 2, sx - 8, y + h + 2)), f["stripe"], 4) for sx in range(x + 10, x + w + 6, 12))
    out = shaded(slab, f["body"], f["dark"], ow=4, shift=(0, -4), extra=stripes)
    if caps:
        out += "".join(fill(circle(x + 8 + i * 9, y + 3, 1.6), f["sugar"]) for i in range(6))
    return out


def candy_layers(f):
    base = shaded(ellipse(32, 24, 30, 6), f["wrap"], P.shade(f["wrap"], 0.15), ow=4, shift=(0, -2)) + candy_slab(f, 6, 52, 14, 6)
    mid = candy_slab(f, 8)
    top = candy_slab(f, 12, caps=True) + shaded(rect(26, 3, 12, 10, 5), f["wrap"], None, ow=3)
    return base, mid, top


def candy_line(f):
    """Tile 64 x 24: a sour belt with slanted stripes and sugar grains; repeats along x."""
    w = 64
    out = fill(rect(-2, 3, w + 4, 18), f["body"]) + fill(rect(-2, 15, w + 4, 6), f["dark"])
    out += "".join(fill(path("M %g 3 L %g 3 L %g 21 L %g 21 Z" % (x, x + 7, x - 3, x - 10)), f["stripe"], 'opacity="0.9"') for x in (8, 24, 40, 56, 72))
    out += "".join(fill(circle(x, y, 1.3), f["sugar"]) for x, y in ((4, 7), (15, 12), (28, 6), (37, 13), (50, 8), (60, 14)))
    out += line_edges(w, 3, 21)
    return w, 24, out


# ---------- Halloween_Food: candy pumpkins, a gummy worm ----------

SPOOKY = {
    "Brown": {"body": "#ff9a3a", "dark": "#d8641e", "band": "#7dc95a", "band_dark": "#4f9a3a", "face": "#5a2a1a"},
    "Pink": {"body": "#c79cf0", "dark": "#9a6ad0", "band": "#ff9ac0", "band_dark": "#e0608a", "face": "#4a2a5a"},
}


def spooky_short(f):
    out = shaded(path("M 30 14 Q 30 6 36 4 L 38 8 Q 34 10 34 15 Z"), P.MINT_SHADE, "#3f8a6a", ow=3.5)
    for dx in (-10, 10):
        out += shaded(ellipse(32 + dx, 35, 14, 19), f["dark"], P.shade(f["dark"]), ow=4.5, shift=(-2, -3))
    out += shaded(ellipse(32, 35, 14, 20), f["body"], f["dark"], ow=4.5, shift=(-3, -4), gloss=(26, 26, 4, 6))
    out += fill(path("M 22 30 L 27 25 L 29 31 Z"), f["face"]) + fill(path("M 42 30 L 37 25 L 35 31 Z"), f["face"])
    out += fill(path("M 22 39 Q 32 48 42 39 L 38 41 L 35 39 L 32 42 L 29 39 L 26 41 Z"), f["face"])
    return out


def spooky_crown():
    bat = path("M 40 16 Q 34 6 24 8 Q 28 12 26 16 Q 32 14 34 18 Q 37 15 40 20 Q 43 15 46 18 Q 48 14 54 16 Q 52 12 56 8 Q 46 6 40 16 Z")
    return shaded(bat, "#5e4a78", "#3f3058", ow=3.5, shift=(0, -2)) + fill(circle(37.5, 14, 1.3), P.GOLD) + fill(circle(42.5, 14, 1.3), P.GOLD)


def worm_segment(f, y, w=56, h=16, x=4):
    seg = rect(x, y, w, h, h / 2)
    bands = "".join(fill(rect(bx, y - 2, 7, h + 4), f["band"]) for bx in range(x + 6, x + w, 14))
    return shaded(seg, f["body"], f["dark"], ow=4, shift=(0, -4), extra=bands)


def spooky_layers(f):
    base = shaded(ellipse(32, 24, 30, 6), "#8a7a9a", "#5e4a78", ow=4, shift=(0, -2)) + worm_segment(f, 6, 52, 14, 6)
    mid = worm_segment(f, 8)
    top = worm_segment(f, 12) + fill(circle(26, 17, 2.2), P.INK) + fill(circle(38, 17, 2.2), P.INK)
    return base, mid, top


def worm_line(f):
    """Tile 64 x 24: the worm's banded body."""
    w = 64
    out = fill(rect(-2, 3, w + 4, 18), f["body"])
    for x in (0, 32):
        out += fill(rect(x + 8, 3, 14, 18), f["band"]) + fill(rect(x + 8, 15, 14, 6), f["band_dark"])
    out += fill(rect(-2, 15, 10, 6), f["dark"]) + fill(rect(22, 15, 18, 6), f["dark"]) + fill(rect(54, 15, 12, 6), f["dark"])
    out += "".join(fill(circle(x, 7, 1.4), "#ffffff", 'opacity="0.7"') for x in (4, 14, 28, 46, 58))
    out += line_edges(w, 3, 21)
    return w, 24, out


def worm_head(f):
    """The end cap at the top of the body: the worm's round head, facing up."""
    w, h = 28, 28
    headp = path("M 5 28 L 5 14 Q 5 2 14 2 Q 23 2 23 14 L 23 28")
    out = fill(rect(5, 14, 18, 16), f["body"]) + shaded(path("M 5 28 L 5 14 Q 5 2 14 2 Q 23 2 23 14 L 23 28 Z"), f["body"], f["dark"], ow=0, shift=(-2, -3))
    out += stroke(headp, width=3.5)
    out += fill(circle(10, 13, 3), "#ffffff") + fill(circle(18, 13, 3), "#ffffff")
    out += fill(circle(10.5, 13.5, 1.6), P.INK) + fill(circle(18.5, 13.5, 1.6), P.INK)
    out += stroke(path("M 11 19 Q 14 22 17 19"), P.INK, 1.8)
    return w, h, out


def worm_tail(f):
    """The start cap at the bottom of the body: the tapered tail tip."""
    w, h = 28, 28
    tail = path("M 5 0 L 5 10 Q 8 24 14 27 Q 20 24 23 10 L 23 0")
    out = shaded(path("M 5 0 L 5 10 Q 8 24 14 27 Q 20 24 23 10 L 23 0 Z"), f["band"], f["band_dark"], ow=0, shift=(-2, -3))
    out += stroke(tail, width=3.5)
    return w, h, out


# ---------- LunarNewYear_Food: dumplings, a bundle of noodles with toppings ----------

NOODLE = {
    "Brown": {"dough": "#ffe0a8", "dark": "#e0a860", "noodle": "#ffd36a", "noodle_dark": "#e0a43a", "broth": "#d48a48", "fold": "#f0c078"},
    "Pink": {"dough": "#ffd8e4", "dark": "#f0a0ba", "noodle": "#ffe8b0", "noodle_dark": "#f0c070", "broth": P.CORAL, "fold": "#ffb8cc"},
}


def dumpling_short(f):
    body = path("M 8 40 Q 8 18 32 16 Q 56 18 56 40 Q 56 52 32 52 Q 8 52 8 40 Z")
    pleats = "".join(stroke(path("M %g 18 Q %g 24 %g 30" % (x, x + 2, x)), f["fold"], 3) for x in (22, 30, 38, 46))
    out = shaded(body, f["dough"], f["dark"], ow=4.5, shift=(-3, -5), gloss=(22, 30, 7, 4), extra=pleats)
    out += stroke(path("M 14 24 Q 32 12 50 24"), width=3.5)
    out += fill(ellipse(20, 42, 4, 2.4), P.BLUSH, 'opacity="0.7"') + fill(ellipse(44, 42, 4, 2.4), P.BLUSH, 'opacity="0.7"')
    return out


def lantern_crown():
    out = stroke(path("M 40 0 L 40 6"), P.GOLD_SHADE, 2.5)
    out += shaded(ellipse(40, 14, 10, 8), P.TOMATO, "#b83a32", ow=3.5, gloss=(36, 11, 3, 2))
    out += shaded(rect(35, 4, 10, 4, 1.5), P.GOLD, P.GOLD_SHADE, ow=2.5)
    out += shaded(rect(35, 20, 10, 4, 1.5), P.GOLD, P.GOLD_SHADE, ow=2.5)
    out += stroke(path("M 40 24 L 40 30"), P.GOLD, 2.5)
    return out


def noodle_slab(f, y, w=56, h=16, x=4):
    slab = rect(x, y, w, h, h / 2)
    waves = "".join(stroke(path("M %g %g q 5 -4 10 0 t 10 0 t 10 0 t 10 0 t 10 0" % (x + 2, y + yy)), f["noodle_dark"], 2) for yy in (5, 10))
    return shaded(slab, f["noodle"], f["noodle_dark"], ow=4, shift=(0, -4), extra=waves)


def noodle_layers(f):
    bowl = path("M 2 16 L 62 16 Q 60 30 32 30 Q 4 30 2 16 Z")
    base = shaded(bowl, P.TOMATO, "#b83a32", ow=4, shift=(0, -3), extra=stroke(path("M 10 22 L 54 22"), P.GOLD, 2.5)) + noodle_slab(f, 2, 52, 14, 6)
    mid = noodle_slab(f, 8)
    top = noodle_slab(f, 12) + shaded(ellipse(32, 11, 9, 6), "#ffffff", P.CREAM_SHADE, ow=3, extra=fill(circle(33, 11, 3.5), P.HONEY))
    return base, mid, top


def noodle_line(f):
    """Tile 64 x 24: noodles running along the body, a little broth between them."""
    w = 64
    out = fill(rect(-2, 3, w + 4, 18), f["broth"], 'opacity="0.85"')
    for y, c in ((6, f["noodle"]), (10, f["noodle_dark"]), (14, f["noodle"]), (18, f["noodle_dark"])):
        out += stroke(path("M -8 %g q 8 -3 16 0 t 16 0 t 16 0 t 16 0 t 16 0" % y), c, 3.2)
    out += stroke(path("M -8 12 q 8 -3 16 0 t 16 0 t 16 0 t 16 0 t 16 0"), "#fff4c8", 1.2, 'opacity="0.8"')
    out += line_edges(w, 3, 21)
    return w, 24, out


def topping_egg():
    w, h = 36, 32
    out = shaded(ellipse(18, 16, 15, 12), "#ffffff", P.CREAM_SHADE, ow=4, shift=(-2, -3))
    out += shaded(circle(19, 17, 6.5), P.HONEY, P.HONEY_SHADE, ow=3, gloss=(17, 15, 2, 1.5))
    return w, h, out


def topping_swirl():
    w, h = 36, 32
    out = shaded(ellipse(18, 16, 15, 13), "#ffffff", "#e8e0e8", ow=4, shift=(-2, -3))
    out += stroke(path("M 18 16 Q 21 13 21 17 Q 21 21 16 21 Q 12 20 12 16 Q 12 10 18 10 Q 25 10 25 17"), P.ROSE, 2.8)
    return w, h, out


def topping_greens():
    w, h = 36, 32
    out = ""
    for dx, dy, r in ((-6, -3, -20), (7, -2, 25), (0, 5, 0)):
        leaf = path("M 18 26 Q 8 14 18 4 Q 28 14 18 26 Z")
        out += '<g transform="translate(%g %g) rotate(%g 18 16)">%s</g>' % (dx, dy, r, shaded(leaf, P.MINT, P.MINT_SHADE, ow=3, shift=(-1, -2), extra=stroke(path("M 18 24 L 18 8"), P.MINT_SHADE, 1.6)))
    return w, h, '<g transform="translate(18 16) scale(0.9) translate(-18 -16)">%s</g>' % out


# ---------- IceCream: scoops, one stretched soft-serve column ----------

CREAM_FLAVOURS = {
    "Brown": {"scoop": "#a8683e", "dark": "#80482a", "cone": "#f2b36a", "cone_dark": "#d98b45", "sauce": "#6a3a22"},
    "Pink": {"scoop": "#ffb0c8", "dark": "#ee8fa8", "cone": "#f6c07a", "cone_dark": "#d98b45", "sauce": P.ROSE},
}


def scoop_short(f):
    cup = path("M 14 38 L 50 38 L 44 58 L 20 58 Z")
    grid = "".join(stroke(path("M %g 38 L %g 58" % (x, x + 6)), f["cone_dark"], 2) for x in (18, 28, 38)) + stroke(path("M 16 48 L 48 48"), f["cone_dark"], 2)
    out = shaded(cup, f["cone"], f["cone_dark"], ow=4, shift=(-2, -3), extra=grid)
    scoop = path("M 10 38 Q 8 12 32 10 Q 56 12 54 38 Q 48 44 42 38 Q 36 44 30 38 Q 24 44 18 38 Q 14 42 10 38 Z")
    out += shaded(scoop, f["scoop"], f["dark"], ow=4.5, shift=(-3, -4), gloss=(24, 20, 7, 4))
    return out


def cherry_crown():
    out = stroke(path("M 42 4 Q 46 0 52 -2"), P.MINT_SHADE, 3)
    out += shaded(rect(22, 4, 8, 20, 3), "#ffe0a0", "#e8b060", ow=3, extra=stroke(path("M 22 10 L 30 10 M 22 16 L 30 16"), "#e8b060", 1.5))
    return out + shaded(circle(42, 10, 8), P.TOMATO, "#b83a32", ow=4, gloss=(39, 7, 3, 2))


def icecream_layers(f):
    cup = path("M 8 2 L 56 2 L 50 30 L 14 30 Z")
    grid = "".join(stroke(path("M %g 2 L %g 30" % (x, x + 8)), f["cone_dark"], 2) for x in (16, 28, 40)) + stroke(path("M 10 16 L 54 16"), f["cone_dark"], 2)
    base = shaded(cup, f["cone"], f["cone_dark"], ow=4, shift=(-2, -3), extra=grid)
    # The column: vertical ridges only, so stretching it along the note keeps its look.
    column = rect(10, -4, 44, 40, 0)
    ridges = "".join(stroke(path("M %g -4 L %g 36" % (x, x)), P.light(f["scoop"], 0.35), 2.5) for x in (20, 32, 44))
    mid = svg.clipped(rect(0, 0, 64, 32), shaded(column, f["scoop"], f["dark"], ow=0, shift=(-5, 0), extra=ridges)
                      + stroke(path("M 10 -4 L 10 36"), width=4) + stroke(path("M 54 -4 L 54 36"), width=4))
    swirl = path("M 8 30 Q 6 14 20 12 Q 24 2 32 2 Q 40 2 44 12 Q 58 14 56 30 Z")
    top = shaded(swirl, f["scoop"], f["dark"], ow=4, shift=(-3, -3), gloss=(22, 16, 5, 3))
    top += stroke(path("M 14 24 Q 32 16 50 24"), f["sauce"], 3)
    return base, mid, top


# ---------- Cookie: round cookies, stacked cookies ----------

COOKIE = {
    "Brown": {"dough": "#e8a868", "dark": "#b8743c", "chip": P.CHOCOLATE, "icing": None},
    "Pink": {"dough": "#f2c488", "dark": "#c8904c", "chip": P.ROSE, "icing": P.PINK},
}
CHIPS = ((-9, -8), (6, -11), (11, 4), (-4, 6), (-13, 5), (2, -2))


def cookie_short(f):
    edge = path("M 32 8 Q 44 8 50 16 Q 58 24 56 34 Q 56 48 44 54 Q 32 60 20 54 Q 8 48 8 34 Q 8 20 16 14 Q 22 8 32 8 Z")
    extra = ""
    if f["icing"]:
        extra += fill(path("M 14 30 Q 14 14 32 14 Q 50 14 50 30 Q 46 36 40 32 Q 34 40 28 34 Q 20 38 14 30 Z"), f["icing"])
    extra += "".join(fill(ellipse(32 + dx, 34 + dy, 3.4, 2.6), f["chip"]) for dx, dy in CHIPS)
    return shaded(edge, f["dough"], f["dark"], ow=4.5, shift=(-3, -5), gloss=(22, 20, 6, 3), extra=extra)


def sugar_crown():
    cream = path("M 28 22 Q 24 12 34 12 Q 36 2 46 6 Q 56 6 54 16 Q 60 22 50 24 L 32 24 Q 24 26 28 22 Z")
    out = shaded(cream, "#ffffff", P.CREAM_SHADE, ow=3.5, shift=(-2, -3))
    return out + shaded(svg.path(svg.star_path(41, 4, 8, 3.8)), P.GOLD, P.GOLD_SHADE, ow=3)


def cookie_disk(f, y, w=56, h=16, x=4):
    disk = rect(x, y, w, h, h / 2)
    extra = "".join(fill(ellipse(x + 8 + i * 10, y + h * 0.6, 2.6, 2), f["chip"]) for i in range(5))
    if f["icing"]:
        extra = fill(rect(x, y, w, 6, 3), f["icing"]) + extra
    return shaded(disk, f["dough"], f["dark"], ow=4, shift=(0, -4), extra=extra)


def cookie_layers(f):
    base = shaded(ellipse(32, 24, 30, 6), "#ffffff", "#d8dde8", ow=4, shift=(0, -2)) + cookie_disk(f, 6, 52, 14, 6)
    mid = cookie_disk(f, 8)
    top = cookie_disk(f, 12) + shaded(circle(32, 9, 5), P.TOMATO, "#b83a32", ow=3)
    return base, mid, top


# ---------- the table of foods ----------

def food(short, crown, layers, palette, crumb_keys, splat_key, extras=None):
    return {"short": short, "crown": crown, "layers": layers, "palette": palette, "crumbs": crumb_keys,
            "splat": splat_key, "extras": extras or (lambda colour, f: [])}


FOODS = {
    "Candy": food(candy_short, candy_crown, candy_layers, CANDY, ("body", "wrap"), "dark",
                  lambda c, f: [("Line" + c,) + candy_line(f)]),
    "Halloween_Food": food(spooky_short, spooky_crown, spooky_layers, SPOOKY, ("body", "band"), "dark",
                           lambda c, f: [("Line" + c,) + worm_line(f), ("Head" + c,) + worm_head(f), ("Tail" + c,) + worm_tail(f)]),
    "LunarNewYear_Food": food(dumpling_short, lantern_crown, noodle_layers, NOODLE, ("dough", "noodle"), "broth",
                              lambda c, f: [("Line" + c,) + noodle_line(f)]),
    "IceCream": food(scoop_short, cherry_crown, icecream_layers, CREAM_FLAVOURS, ("scoop", "cone"), "sauce"),
    "Cookie": food(cookie_short, sugar_crown, cookie_layers, COOKIE, ("dough", "chip"), "dark"),
}
TOPPINGS = [("Topping1", topping_egg), ("Topping2", topping_swirl), ("Topping3", topping_greens)]


def build():
    for food_id, spec in FOODS.items():
        folder = ROOT + food_id + "/"
        shorts = {}
        for colour in COLOURS:
            f = spec["palette"][colour]
            short_body = spec["short"](f)
            shorts[colour] = short_body
            crumb_colours = [f[k] for k in spec["crumbs"]]
            base, mid, top = spec["layers"](f)
            sheet.picture(folder + "Short" + colour, 64, 64, short_body)
            w, h, d, b = glow_heavy(spec["short"](f), spec["crown"]())
            sheet.picture(folder + "Heavy" + colour, w, h, b, d)
            sheet.picture(folder + "BaseLayer" + colour, 64, 32, base)
            sheet.picture(folder + "MidLayer" + colour, 64, 32, mid)
            sheet.picture(folder + "TopLayer" + colour, 64, 32, top)
            w, h, b = broken_short(spec["short"](f), crumb_colours)
            sheet.picture(folder + "BrokenShort" + colour, w, h, b)
            w, h, b = broken_long(spec["layers"](f)[1], crumb_colours, f[spec["splat"]])
            sheet.picture(folder + "BrokenLong" + colour, w, h, b)
            piece = '<g transform="translate(-8 30) rotate(-30 40 12)">%s</g>' % spec["crown"]()
            w, h, b = broken_heavy(spec["short"](f), crumb_colours, piece)
            sheet.picture(folder + "BrokenHeavy" + colour, w, h, b)
            for name, w, h, b in spec["extras"](colour, f):
                sheet.picture(folder + name, w, h, b)
        w, h, b = dish(shorts["Brown"], spec["short"](spec["palette"]["Pink"]), P.GOLD)
        sheet.picture(folder + "Dish", w, h, b)
    for name, drawer in TOPPINGS:
        w, h, b = drawer()
        sheet.picture(ROOT + "LunarNewYear_Food/" + name, w, h, b)
    # The default food's dish and the coming-soon food's covered dish.
    import food as default_food
    fb, fp = default_food.FLAVOURS["Brown"], default_food.FLAVOURS["Pink"]
    w, h, b = dish(default_food.doughnut(fb, 32, 33, 27), default_food.doughnut(fp, 32, 33, 27), P.CORAL)
    sheet.picture(default_food.FOLDER + "Dish", w, h, b)
    sheet.picture(ROOT + "ComingSoon/Dish", 96, 72, covered_dish())


def covered_dish():
    out = fill(ellipse(48, 62, 44, 8), P.OUTLINE, 'opacity="0.15"')
    out += shaded(ellipse(48, 56, 44, 12), "#ffffff", "#d8dde8", ow=4.5, shift=(0, -3))
    dome = path("M 10 54 Q 10 14 48 12 Q 86 14 86 54 Z")
    out += shaded(dome, "#e8ecf4", "#b8c0d0", ow=4.5, shift=(-4, -6), gloss=(30, 28, 9, 6))
    out += shaded(circle(48, 10, 6), P.GOLD, P.GOLD_SHADE, ow=3.5)
    out += ('<text x="48" y="48" font-family="DejaVu Sans" font-weight="bold" font-size="30" text-anchor="middle" fill="%s">?</text>' % P.PLUM)
    return out
