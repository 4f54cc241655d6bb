"""The Default theme: the cosy room behind the cats, their shelves, the sync bar, the floor line,
and the basket, feet and basket-light pictures the cats carry."""
import math

import palette as P
import sheet
import svg
from svg import circle, ellipse, fill, path, rect, shaded, stroke

FOLDER = "Sprites/Themes/Default/"
W, H = 1080, 1920
SHELF_Y = 1245  # top of the cats' table in the reference screen (world y -2.6)
CABINET_BOTTOM = 1560


def wallpaper():
    pid = svg.uid("p")
    paw = "".join(fill(circle(x, y, r), P.WALL_SHADE, 'opacity="0.55"')
                  for x, y, r in ((45, 52, 9), (32, 38, 4), (41, 33, 4), (52, 33, 4), (60, 39, 4)))
    dot = fill(circle(0, 0, 3), P.WALL_SHADE, 'opacity="0.6"') + fill(circle(90, 90, 3), P.WALL_SHADE, 'opacity="0.6"')
    defs = ('<pattern id="%s" width="90" height="90" patternUnits="userSpaceOnUse">%s%s'
            '<rect x="86" y="0" width="4" height="90" fill="%s" opacity="0.35"/></pattern>' % (pid, paw, dot, P.WALL_SHADE))
    return defs, '<rect x="0" y="0" width="%d" height="%d" fill="%s"/><rect x="0" y="0" width="%d" height="1000" fill="url(#%s)"/>' % (W, SHELF_Y + 60, P.WALL, W, pid)


def bunting():
    out = []
    colours = [P.CORAL, P.HONEY, P.MINT, P.PINK, P.SKY, P.APRICOT]
    for side, (x0, x1) in enumerate(((-20, 560), (520, 1100))):
        sag = 70
        pts = []
        n = 8
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = 150 + sag * 4 * t * (1 - t) - (20 if side == 0 else 0) * t + (20 if side == 1 else 0) * (1 - t)
            pts.append((x, y))
        d = "M %g %g " % pts[0] + " ".join("L %g %g" % p for p in pts[1:])
        out.append(stroke(path(d), P.WOOD_DARK, 3))
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[i + 1]
            mx, my = (ax + bx) / 2, (ay + by) / 2
            tri = path("M %g %g L %g %g L %g %g Z" % (ax + 6, ay + 2, bx - 6, by + 2, mx, my + 62))
            out.append(shaded(tri, colours[(i + side * 3) % len(colours)], ow=3.5, shift=(-3, -4)))
    return "".join(out)


def window():
    x0, x1, y0, y1 = 300, 780, 330, 860
    sky = svg.uid("g")
    defs = svg.linear(sky, [(0, "#b8e2f0"), (0.6, "#ffe9cf"), (1, "#ffd1a8")])
    arch = path("M %g %g L %g %g A %g %g 0 0 1 %g %g L %g %g Z" % (x0, y1, x0, y0 + 240, (x1 - x0) / 2, 240, x1, y0 + 240, x1, y1))
    out = [fill(path("M %g %g L %g %g A %g %g 0 0 1 %g %g L %g %g Z" % (x0 - 26, y1 + 10, x0 - 26, y0 + 240, (x1 - x0) / 2 + 26, 266, x1 + 26, y0 + 240, x1 + 26, y1 + 10)), P.CREAM)]
    out.append(stroke(path("M %g %g L %g %g A %g %g 0 0 1 %g %g L %g %g Z" % (x0 - 26, y1 + 10, x0 - 26, y0 + 240, (x1 - x0) / 2 + 26, 266, x1 + 26, y0 + 240, x1 + 26, y1 + 10)), width=5))
    inner = fill(arch, "url(#%s)" % sky)
    scene = [fill(circle(640, 560, 46), "#fff3c4"), fill(circle(640, 560, 70), "#fff3c4", 'opacity="0.35"')]
    for cx, cy, s in ((420, 470, 1.0), (640, 380, 0.8), (520, 640, 0.7)):
        blob = "".join(fill(circle(cx + dx * s, cy + dy * s, r * s), "#ffffff", 'opacity="0.9"')
                       for dx, dy, r in ((-40, 8, 26), (-10, -10, 36), (30, 0, 30), (58, 12, 20)))
        scene.append(blob)
    # Distant rooftops, soft and low in contrast.
    scene.append(fill(path("M 300 860 L 300 760 L 360 720 L 420 760 L 420 740 L 470 740 L 470 700 L 540 660 L 610 700 "
                           "L 610 760 L 680 730 L 780 770 L 780 860 Z"), "#f4bfa0", 'opacity="0.85"'))
    for wx, wy in ((350, 780), (500, 720), (560, 720), (700, 790)):
        scene.append(fill(rect(wx, wy, 16, 20, 3), "#fff1c9", 'opacity="0.9"'))
    out.append(inner + svg.clipped(arch, "".join(scene)))
    # Mullions and a soft glare.
    out.append(fill(rect(532, y0 + 10, 16, y1 - y0 - 10, 4), P.CREAM) + stroke(rect(532, y0 + 10, 16, y1 - y0 - 10, 4), width=3.5))
    out.append(fill(rect(x0, 600, x1 - x0, 14, 4), P.CREAM) + stroke(rect(x0, 600, x1 - x0, 14, 4), width=3.5))
    out.append(fill(path("M 330 720 L 420 470 L 450 470 L 360 720 Z"), "#ffffff", 'opacity="0.35"'))
    out.append(stroke(arch, width=5))
    # Sill with a plant pot and a little fish bowl.
    out.append(shaded(rect(x0 - 50, y1 + 4, x1 - x0 + 100, 30, 10), P.CREAM, P.CREAM_SHADE, ow=5))
    pot = path("M 370 846 L 430 846 L 422 896 L 378 896 Z")
    for ang, ln in ((-40, 60), (-15, 75), (10, 70), (35, 58), (-60, 40)):
        a = math.radians(ang - 90)
        ex, ey = 400 + ln * math.cos(a), 846 + ln * math.sin(a)
        leaf = path("M 400 846 Q %g %g %g %g Q %g %g 400 846 Z" % (400 + ln * 0.7 * math.cos(a - 0.5), 846 + ln * 0.7 * math.sin(a - 0.5), ex, ey,
                                                                  400 + ln * 0.7 * math.cos(a + 0.5), 846 + ln * 0.7 * math.sin(a + 0.5)))
        out.append(shaded(leaf, P.MINT, P.MINT_SHADE, ow=3.5, shift=(-2, -3)))
    out.append(shaded(pot, P.CORAL, ow=4, shift=(-4, -3)))
    out.append(fill(rect(365, 842, 70, 14, 5), P.CORAL) + stroke(rect(365, 842, 70, 14, 5), width=4))
    bowl = ellipse(690, 860, 42, 36)
    out.append(fill(bowl, "#d6f1f7", 'opacity="0.9"') + svg.clipped(bowl, fill(rect(640, 862, 100, 50), "#9fd6e8")))
    out.append(shaded(path("M 690 866 Q 700 852 716 862 L 726 852 L 726 874 L 716 864 Q 700 876 690 866 Z"), P.APRICOT, ow=3, shift=(-1, -2)))
    out.append(stroke(bowl, width=4) + fill(ellipse(674, 842, 10, 6), "#ffffff", 'opacity="0.8"'))
    return defs, "".join(out)


def curtains():
    out = [shaded(rect(230, 282, 620, 18, 9), P.WOOD, P.WOOD_SHADE, ow=4.5, shift=(-2, -4))]
    for x in (224, 856):
        out.append(shaded(circle(x, 291, 16), P.WOOD, P.WOOD_SHADE, ow=4.5))
    for side in (0, 1):
        sx = 1 if side == 0 else -1
        x0 = 236 if side == 0 else 844
        d = ("M {o} 296 L {a} 296 Q {b} 560 {c} 700 Q {d} 830 {e} 950 L {o} 960 Z").format(
            o=x0 - sx * 10, a=x0 + sx * 118, b=x0 + sx * 112, c=x0 + sx * 62, d=x0 + sx * 80, e=x0 + sx * 104)
        sh = path(d)
        folds = "".join(stroke(path("M %g 310 Q %g 600 %g 690 Q %g 820 %g 940" % (x0 + sx * k, x0 + sx * k * 0.95, x0 + sx * k * 0.5, x0 + sx * k * 0.7, x0 + sx * k * 0.85)), P.ROSE, 4, 'opacity="0.7"')
                        for k in (30, 64, 96))
        out.append(shaded(sh, P.CORAL, P.TOMATO, ow=5, shift=(-6 * sx, -2), extra=folds))
        tie = ellipse(x0 + sx * 64, 700, 24, 12)
        out.append(shaded(tie, P.HONEY, P.HONEY_SHADE, ow=4))
    return "".join(out)


def frame_picture():
    out = [shaded(rect(58, 430, 170, 200, 16), P.WOOD, P.WOOD_SHADE, ow=5)]
    out.append(fill(rect(76, 448, 134, 164, 8), P.CREAM) + stroke(rect(76, 448, 134, 164, 8), width=3.5))
    fish = path("M 100 540 Q 140 490 180 540 Q 140 590 100 540 Z")
    out.append(shaded(fish, P.SKY, "#7fbcd2", ow=4, shift=(-2, -3)))
    out.append(shaded(path("M 178 540 L 200 516 L 200 564 Z"), P.SKY, "#7fbcd2", ow=4))
    out.append(fill(circle(122, 534, 5), P.INK))
    for bx, by, r in ((150, 478, 6), (166, 462, 4), (160, 500, 3)):
        out.append(stroke(circle(bx, by, r), "#7fbcd2", 3))
    return "".join(out)


def clock():
    cx, cy = 928, 500
    out = [shaded(circle(cx, cy, 78), P.HONEY, P.HONEY_SHADE, ow=5)]
    out.append(fill(circle(cx, cy, 60), P.CREAM) + stroke(circle(cx, cy, 60), width=3.5))
    for i in range(12):
        a = math.radians(i * 30)
        out.append(fill(circle(cx + 48 * math.sin(a), cy - 48 * math.cos(a), 4.5 if i % 3 == 0 else 2.5), P.INK))
    out.append(stroke(path("M %g %g L %g %g" % (cx, cy, cx, cy - 38)), P.INK, 6))
    out.append(stroke(path("M %g %g L %g %g" % (cx, cy, cx + 26, cy + 10)), P.INK, 6))
    out.append(fill(circle(cx, cy, 7), P.CORAL))
    # Ears on the clock: it is a cat clock.
    for s in (-1, 1):
        ear = path("M %g %g L %g %g L %g %g Z" % (cx + s * 34, cy - 66, cx + s * 66, cy - 104, cx + s * 66, cy - 48))
        out.insert(0, shaded(ear, P.HONEY, P.HONEY_SHADE, ow=5))
    return "".join(out)


def wall_lamp():
    out = [stroke(path("M 130 0 L 130 250"), P.WOOD_DARK, 4)]
    shade_ = path("M 80 300 Q 130 220 180 300 Z")
    glow = svg.uid("r")
    defs = svg.radial(glow, [(0, "#fff2b8", 0.75), (1, "#fff2b8", 0)])
    out.insert(0, '<circle cx="130" cy="320" r="180" fill="url(#%s)"/>' % glow)
    out.append(shaded(shade_, P.MINT, P.MINT_SHADE, ow=5, shift=(-4, -5)))
    out.append(fill(circle(130, 306, 16), "#fff6c8") + stroke(circle(130, 306, 16), width=4))
    return defs, "".join(out)


def wainscot():
    y0, y1 = 1000, SHELF_Y + 60
    out = [fill(rect(0, y0, W, y1 - y0), P.WALL_SHADE)]
    out.append(shaded(rect(-10, y0 - 16, W + 20, 24, 8), P.CREAM, P.CREAM_SHADE, ow=4.5, shift=(0, -4)))
    for i in range(6):
        x = 20 + i * 180
        out.append(stroke(rect(x, y0 + 40, 140, 170, 14), P.WOOD_SHADE, 3, 'opacity="0.35"'))
    return "".join(out)


def cabinet():
    y0, y1 = SHELF_Y + 40, CABINET_BOTTOM
    out = [shaded(rect(-10, y0, W + 20, y1 - y0 + 20, 0), P.WOOD, P.WOOD_SHADE, ow=5, shift=(0, -8))]
    for i in range(4):
        x = 24 + i * 264
        drawer = rect(x, y0 + 56, 240, 180, 18)
        out.append(shaded(drawer, P.mix(P.WOOD, P.CREAM, 0.15), P.WOOD_SHADE, ow=4.5, shift=(-3, -6)))
        out.append(shaded(ellipse(x + 120, y0 + 146, 18, 18), P.HONEY, P.HONEY_SHADE, ow=4))
    return "".join(out)


def floor_and_rug():
    y0 = CABINET_BOTTOM + 20
    out = [fill(rect(0, y0, W, H - y0), P.WOOD_SHADE)]
    for i in range(9):
        y = y0 + 12 + i * 44
        out.append(stroke(path("M 0 %g L %g %g" % (y, W, y)), P.WOOD_DARK, 3, 'opacity="0.35"'))
        off = (i * 173) % 300
        for x in range(off, W, 300):
            out.append(stroke(path("M %g %g L %g %g" % (x, y, x, y + 44)), P.WOOD_DARK, 3, 'opacity="0.3"'))
    out.append(fill(rect(0, y0, W, 22), P.WOOD_DARK, 'opacity="0.45"'))
    out.append(fill(rect(0, 1800, W, 120), P.WOOD_DARK, 'opacity="0.25"'))
    return "".join(out)


def backdrop():
    defs = []
    d1, wall = wallpaper()
    d2, win = window()
    d3, lamp = wall_lamp()
    body = wall + lamp + wainscot() + bunting() + win + curtains() + frame_picture() + clock() + cabinet() + floor_and_rug()
    # A soft warm vignette keeps the busy corners quiet behind the food.
    vig = svg.uid("v")
    d4 = svg.radial(vig, [(0, "#ffffff", 0), (0.75, "#ffffff", 0), (1, "#7a3a2a", 0.22)], cx=0.5, cy=0.45, r=0.75)
    body += '<rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>' % (W, H, vig)
    return d1 + d2 + d3 + d4, body.replace("<!--lamp-->", lamp)


def shelf():
    """One cat's table: a thick wooden plank with a knitted runner; two sit side by side."""
    w, h = 540, 96
    plank = rect(4, 24, w - 8, 56, 16)
    top = rect(4, 14, w - 8, 26, 12)
    out = shaded(plank, P.WOOD, P.WOOD_SHADE, ow=5, shift=(0, -8))
    out += shaded(top, P.mix(P.WOOD, P.CREAM, 0.25), P.WOOD, ow=5, shift=(0, -5))
    for x in range(40, w - 20, 80):
        out += stroke(path("M %g 54 q 14 -6 28 0" % x), P.WOOD_DARK, 3, 'opacity="0.45"')
    return w, h, out


def sync_bar():
    w, h = 1080, 28
    gid = svg.uid("g")
    defs = svg.linear(gid, [(0, P.CREAM), (1, P.PEACH)])
    out = fill(rect(6, 4, w - 12, h - 8, 10), P.WHITE, 'opacity="0.55"')
    out += fill(rect(10, 8, w - 20, h - 16, 6), "url(#%s)" % gid, 'opacity="0.9"')
    for x in range(30, w, 60):
        out += fill(circle(x, h / 2, 3.5), P.CORAL, 'opacity="0.7"')
    return w, h, defs, out


def floor():
    """The floor line: a long woven runner the missed food lands on."""
    w, h = 1080, 84
    runner = rect(-10, 10, w + 20, 64, 0)
    band = "".join(fill(rect(-10, y, w + 20, 7), c) for y, c in ((20, P.HONEY), (57, P.HONEY)))
    band += "".join(fill(path("M %g 34 L %g 42 L %g 50 L %g 42 Z" % (x, x + 10, x, x - 10)), P.MINT) + stroke(path("M %g 34 L %g 42 L %g 50 L %g 42 Z" % (x, x + 10, x, x - 10)), P.OUTLINE, 2.5)
                   for x in range(30, w, 60))
    out = shaded(runner, P.CORAL, P.TOMATO, ow=5, shift=(0, -6), extra=band)
    out += "".join(stroke(path("M %g 74 L %g 84" % (x, x)), P.CORAL, 4) for x in range(8, w, 14))
    return w, h, out


def basket():
    w, h = 150, 104
    bowl = path("M 10 34 L 140 34 Q 136 94 75 98 Q 14 94 10 34 Z")
    weave = "".join(stroke(path("M 12 %g Q 75 %g 138 %g" % (y, y + 12, y)), P.WOOD_SHADE, 3.5) for y in (50, 64, 78))
    weave += "".join(stroke(path("M %g 36 L %g 94" % (x, x + (75 - x) * 0.15)), P.WOOD_SHADE, 3) for x in range(28, 130, 18))
    out = stroke(path("M 28 38 Q 75 -22 122 38"), P.OUTLINE, 16) + stroke(path("M 28 38 Q 75 -22 122 38"), P.WOOD, 8)
    out += shaded(bowl, P.HONEY, P.HONEY_SHADE, ow=5, shift=(-4, -8), extra=weave)
    out += shaded(rect(4, 26, 142, 18, 9), P.WOOD, P.WOOD_SHADE, ow=5, shift=(0, -4))
    out += fill(circle(75, 66, 12), P.CORAL) + stroke(circle(75, 66, 12), width=3.5)
    return w, h, out


def feet():
    """The hind feet under a cat, near white so the cat's feet colour tints them."""
    w, h = 150, 44
    out = ""
    for cx in (42, 108):
        foot = ellipse(cx, 24, 32, 16)
        toes = "".join(stroke(path("M %g 14 L %g 24" % (cx + dx, cx + dx)), P.GREY_SHADE, 3) for dx in (-10, 10))
        out += shaded(foot, "#ffffff", "#d9d2d0", ow=5, shift=(0, -5), extra=toes)
    return w, h, out


def effect():
    """The light behind the basket when it catches a coin."""
    w, h = 220, 220
    gid = svg.uid("r")
    defs = svg.radial(gid, [(0, "#fff6cc", 1), (0.45, "#ffd76a", 0.75), (1, "#ffb347", 0)])
    out = fill(circle(110, 110, 108), "url(#%s)" % gid)
    for i in range(8):
        a = i * 45
        out += '<path d="M 110 110 L 104 20 Q 110 10 116 20 Z" fill="#fff6cc" opacity="0.7" transform="rotate(%d 110 110)"/>' % a
    out += fill(svg.path(svg.star_path(110, 110, 26, 11)), "#ffffff", 'opacity="0.9"')
    return w, h, defs, out


def build():
    defs, body = backdrop()
    sheet.picture(FOLDER + "Background", W, H, body, defs, scale=1)
    w, h, b = shelf()
    sheet.picture(FOLDER + "Shelf", w, h, b, pivot=(0.5, 1 - 14 / h))
    w, h, d, b = sync_bar()
    sheet.picture(FOLDER + "SyncBar", w, h, b, d)
    w, h, b = floor()
    sheet.picture(FOLDER + "Floor", w, h, b)
    w, h, b = basket()
    sheet.picture(FOLDER + "Basket", w, h, b)
    w, h, b = feet()
    sheet.picture(FOLDER + "Feet", w, h, b)
    w, h, d, b = effect()
    sheet.picture(FOLDER + "Effect", w, h, b, d)
