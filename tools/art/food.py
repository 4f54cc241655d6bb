"""The default food: chocolate (brown lanes) and strawberry (pink lanes) doughnuts for short and
heavy notes, pancake layers for long notes, their broken pictures on the floor, and the
end-of-song bar. The names are the ones the track loads, in their own folder."""
import math

import palette as P
import sheet
import svg
from svg import circle, ellipse, fill, path, rect, shaded, stroke

FOLDER = "Sprites/Food/Default/"

FLAVOURS = {
    "Brown": {"dough": "#f2b36a", "glaze": P.CHOCOLATE, "glaze_dark": P.CHOCOLATE_SHADE, "cake": "#a8683e", "cake_dark": "#80482a",
              "sprinkles": [P.PINK, P.MINT, P.HONEY, P.CREAM], "syrup": "#6a3a22"},
    "Pink": {"dough": "#f6c07a", "glaze": P.PINK, "glaze_dark": P.ROSE, "cake": "#ffc2d0", "cake_dark": "#ee8fa8",
             "sprinkles": [P.CREAM, P.SKY, P.HONEY, P.CORAL], "syrup": P.ROSE},
}
SPRINKLES = [(-20, -6, 20), (-10, -17, -30), (6, -19, 60), (19, -8, -10), (18, 8, 40), (-19, 10, 80), (-4, 18, 10), (9, 17, -50)]


def doughnut(f, cx, cy, r, bite=None):
    ring = path("M %g %g a %g %g 0 1 0 %g 0 a %g %g 0 1 0 %g 0 Z M %g %g a %g %g 0 1 1 %g 0 a %g %g 0 1 1 %g 0 Z" % (
        cx - r, cy, r, r * 0.92, 2 * r, r, r * 0.92, -2 * r, cx - r * 0.32, cy, r * 0.32, r * 0.3, r * 0.64, r * 0.32, r * 0.3, -r * 0.64))
    out = '<g fill-rule="evenodd">' + shaded(ring, f["dough"], "#d98b45", ow=4.5, shift=(-3, -5)) + "</g>"
    gl = ("M {a} {y} Q {a} {t} {cx} {t} Q {b} {t} {b} {y} Q {b2} {y2} {b3} {y3} Q {m} {y4} {a3} {y3} Q {a2} {y2} {a} {y} Z").format(
        a=cx - r * 0.86, b=cx + r * 0.86, y=cy + r * 0.05, t=cy - r * 0.86, cx=cx, b2=cx + r * 0.8, y2=cy + r * 0.5, b3=cx + r * 0.4,
        y3=cy + r * 0.62, m=cx, y4=cy + r * 0.5, a3=cx - r * 0.45, a2=cx - r * 0.8)
    hole = ellipse(cx, cy, r * 0.36, r * 0.33)
    sprink = "".join('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" transform="rotate(%g %g %g)"/>' % (
        cx + dx * r / 26 - 3, cy + dy * r / 26 - 1.4, 6, 2.8, 1.4, f["sprinkles"][i % 4], ang, cx + dx * r / 26, cy + dy * r / 26)
        for i, (dx, dy, ang) in enumerate(SPRINKLES))
    cid = svg.uid()
    out += '<mask id="%s"><rect x="-100" y="-100" width="400" height="400" fill="white"/>%s</mask>' % (cid, fill(hole, "black"))
    out += '<g mask="url(#%s)">%s</g>' % (cid, shaded(path(gl), f["glaze"], f["glaze_dark"], ow=4, shift=(-2, -4), gloss=(cx - r * 0.4, cy - r * 0.52, r * 0.22, r * 0.1), extra=sprink))
    out += stroke(hole, width=4)
    return out


def short(f):
    return 64, 64, doughnut(f, 32, 33, 27)


def heavy(f):
    """Heavy: a bigger doughnut crowned with cream and a cherry, on a golden glow."""
    gid = svg.uid("r")
    defs = svg.radial(gid, [(0, P.GOLD, 0.9), (0.7, P.GOLD, 0.5), (1, P.GOLD, 0)])
    out = fill(circle(40, 42, 40), "url(#%s)" % gid)
    for i in range(8):
        out += '<path d="M 40 42 L 36 2 L 44 2 Z" fill="#fff3b0" opacity="0.8" transform="rotate(%d 40 42)"/>' % (i * 45 + 22)
    out += doughnut(f, 40, 46, 30)
    cream = path("M 22 26 Q 20 12 32 14 Q 36 4 46 10 Q 58 8 58 22 Q 62 30 52 30 L 28 30 Q 18 30 22 26 Z")
    out += shaded(cream, "#ffffff", P.CREAM_SHADE, ow=4, shift=(-2, -3))
    out += stroke(path("M 42 4 Q 46 -4 52 -2"), P.MINT_SHADE, 3)
    out += shaded(circle(42, 10, 8), P.TOMATO, "#b83a32", ow=4, gloss=(39, 7, 3, 2))
    return 80, 80, defs, '<g transform="translate(40 44) scale(0.86) translate(-40 -40)">%s</g>' % out.replace("M 42 4 Q 46 -4", "M 42 4 Q 46 0")


def pancake(f, y, w=56, h=16, x=4):
    slab = rect(x, y, w, h, h / 2)
    out = shaded(slab, f["cake"], f["cake_dark"], ow=4, shift=(0, -4))
    out += fill(rect(x + 4, y + h * 0.28, w - 8, 3.5, 1.75), P.light(f["cake"], 0.45), 'opacity="0.8"')
    return out


def base_layer(f):
    plate = ellipse(32, 24, 30, 6)
    out = shaded(plate, "#ffffff", "#d8dde8", ow=4, shift=(0, -2))
    out += pancake(f, 6, 52, 14, 6)
    return 64, 32, out


def mid_layer(f):
    return 64, 32, pancake(f, 8)


def top_layer(f):
    out = pancake(f, 14)
    drip = path("M 10 16 Q 32 6 54 16 L 54 20 Q 50 28 46 20 Q 40 26 36 20 Q 28 30 24 20 Q 16 26 12 20 Z")
    out += shaded(drip, f["syrup"], P.shade(f["syrup"]), ow=3.5, shift=(0, -2))
    out += shaded(rect(26, 4, 12, 10, 3), "#ffe58a", "#f5c542", ow=3)
    return 64, 32, out


def crumbs(f, cx, cy):
    return "".join(shaded(circle(cx + dx, cy + dy, r), f["dough"], "#d98b45", ow=3) for dx, dy, r in ((-26, 6, 3.5), (24, 8, 3), (30, -4, 2.5), (-18, -8, 2.5)))


def broken_short(f):
    half = path("M 6 46 A 22 22 0 0 1 34 20 L 30 30 L 36 36 L 28 44 Z")
    other = path("M 38 22 A 22 22 0 0 1 60 48 L 34 50 L 40 40 L 34 34 Z")
    out = fill(ellipse(32, 54, 28, 6), P.OUTLINE, 'opacity="0.15"')
    out += shaded(half, f["dough"], "#d98b45", ow=4, extra=fill(path("M 6 46 A 22 22 0 0 1 34 20 L 32 26 Q 16 28 10 46 Z"), f["glaze"]))
    out += shaded(other, f["dough"], "#d98b45", ow=4, extra=fill(path("M 38 22 A 22 22 0 0 1 60 48 L 54 48 Q 52 32 38 28 Z"), f["glaze"]))
    return 64, 64, out + crumbs(f, 32, 50)


def broken_long(f):
    out = fill(ellipse(32, 54, 30, 6), P.OUTLINE, 'opacity="0.15"')
    out += '<g transform="rotate(-12 20 44)">%s</g>' % pancake(f, 36, 30, 12, 4)
    out += '<g transform="rotate(16 44 44)">%s</g>' % pancake(f, 38, 26, 12, 32)
    splat = path("M 20 50 Q 32 40 46 50 Q 56 54 48 58 Q 32 62 16 58 Q 8 54 20 50 Z")
    out += shaded(splat, f["syrup"], P.shade(f["syrup"]), ow=3.5, shift=(0, -2))
    return 64, 64, out


def broken_heavy(f):
    w, h, out = broken_short(f)
    splat = path("M 14 40 Q 20 30 32 34 Q 44 28 50 38 Q 58 44 48 48 Q 32 52 16 48 Q 8 44 14 40 Z")
    out += shaded(splat, "#ffffff", P.CREAM_SHADE, ow=4)
    out += shaded(circle(40, 36, 7), P.TOMATO, "#b83a32", ow=3.5, gloss=(38, 33, 2.5, 1.6))
    return w, h, out


def end_song_bar():
    w, h = 256, 24
    bar = rect(4, 3, w - 8, h - 6, 9)
    stripes = "".join('<path d="M %g 0 L %g 0 L %g 24 L %g 24 Z" fill="#fff1a8" opacity="0.7"/>' % (x, x + 10, x - 2, x - 12) for x in range(0, w + 20, 24))
    out = shaded(bar, P.GOLD, P.GOLD_SHADE, ow=4, shift=(0, -4), extra=stripes)
    for x in (28, 128, 228):
        out += fill(svg.path(svg.star_path(x, 12, 9, 4)), "#ffffff") + stroke(svg.path(svg.star_path(x, 12, 9, 4)), width=2.5)
    return w, h, out


def build():
    for colour, f in FLAVOURS.items():
        for name, drawer in (("Short", short), ("BaseLayer", base_layer), ("MidLayer", mid_layer), ("TopLayer", top_layer),
                             ("BrokenShort", broken_short), ("BrokenLong", broken_long), ("BrokenHeavy", broken_heavy)):
            w, h, body = drawer(f)
            sheet.picture(FOLDER + name + colour, w, h, body)
        w, h, defs, body = heavy(f)
        sheet.picture(FOLDER + "Heavy" + colour, w, h, body, defs)
    w, h, body = end_song_bar()
    sheet.picture(FOLDER + "EndSongBar", w, h, body)
