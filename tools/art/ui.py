"""The interface kit: chunky rounded buttons with a darker lip, nine-sliced panels and popup
frames, tabs, toggles, sliders, progress bar, badge, icons, the logo and the splash picture."""
import math

import palette as P
import sheet
import svg
from svg import circle, ellipse, fill, path, rect, shaded, stroke

FOLDER = "Sprites/UI/"
ICONS = FOLDER + "Icons/"
OW = 4.5


def button(w, h, face, lip, r=None):
    r = r if r is not None else h / 2 - 4
    out = fill(rect(3, 9, w - 6, h - 12, r), lip) + stroke(rect(3, 9, w - 6, h - 12, r), width=OW)
    top = rect(3, 3, w - 6, h - 14, r)
    out += fill(top, face) + svg.clipped(top, fill(rect(3, h * 0.45, w - 6, h, 0), P.shade(face, 0.08)))
    out += fill(rect(16, 9, w - 32, (h - 14) * 0.28, (h - 14) * 0.14), "#ffffff", 'opacity="0.45"')
    out += stroke(top, width=OW)
    return out


def round_button(d, face, lip, glyph):
    return button(d, d, face, lip, r=d / 2 - 4) + glyph


def panel(w, h, r=28):
    body = rect(4, 4, w - 8, h - 8, r)
    out = fill(body, P.CREAM) + svg.clipped(body, fill(rect(4, h - 20, w - 8, 20), P.CREAM_SHADE))
    return out + stroke(body, width=OW)


def popup(w, h):
    outer = rect(4, 4, w - 8, h - 8, 34)
    out = fill(outer, P.CORAL) + svg.clipped(outer, fill(rect(4, h - 22, w - 8, 22), P.TOMATO))
    out += stroke(outer, width=OW)
    inner = rect(20, 70, w - 40, h - 94, 22)
    out += fill(inner, P.CREAM) + stroke(inner, P.shade(P.CORAL, 0.35), 3)
    out += fill(rect(30, 14, w - 60, 12, 6), "#ffffff", 'opacity="0.35"')
    return out


def tab(w, h, face):
    shape = path("M 4 %g L 4 22 Q 4 4 22 4 L %g 4 Q %g 4 %g 22 L %g %g Z" % (h, w - 22, w - 4, w - 4, w - 4, h))
    return shaded(shape, face, P.shade(face, 0.15), ow=OW, shift=(0, -5))


def toggle(on):
    w, h = 120, 64
    track = rect(4, 8, w - 8, h - 16, (h - 16) / 2)
    out = shaded(track, P.MINT if on else P.GREY, P.MINT_SHADE if on else P.GREY_SHADE, ow=OW, shift=(0, 5))
    kx = w - 34 if on else 34
    out += shaded(circle(kx, h / 2, 24), "#ffffff", P.CREAM_SHADE, ow=OW, gloss=(kx - 7, h / 2 - 9, 8, 5))
    return w, h, out


def icon_coin():
    out = shaded(circle(32, 32, 27), P.GOLD, P.GOLD_SHADE, ow=OW, gloss=(22, 20, 9, 5))
    out += stroke(circle(32, 32, 19), P.GOLD_SHADE, 3)
    out += "".join(fill(circle(32 + dx, 32 + dy, r), P.GOLD_SHADE) for dx, dy, r in ((0, 5, 7), (-9, -4, 3.5), (-3, -10, 3.5), (4, -10, 3.5), (10, -4, 3.5)))
    return out


def icon_star(col=P.GOLD):
    st = path(svg.star_path(32, 34, 29, 13))
    return shaded(st, col, P.GOLD_SHADE, ow=OW, shift=(-2, -4), gloss=(24, 24, 6, 4)).replace('stroke-linejoin="round"', 'stroke-linejoin="round"')


def icon_star_empty():
    st = path(svg.star_path(32, 34, 29, 13))
    return fill(st, "#f1e2dc") + stroke(st, P.OUTLINE, OW)


def icon_heart(empty=False):
    h = path(svg.heart_path(32, 32, 26))
    if empty:
        return fill(h, "#f1e2dc") + stroke(h, P.OUTLINE, OW)
    return shaded(h, P.TOMATO, "#b83a40", ow=OW, gloss=(22, 20, 7, 5))


def icon_gem():
    g = path("M 14 22 L 22 10 L 42 10 L 50 22 L 32 54 Z")
    out = shaded(g, "#ff7fb8", "#d94f8e", ow=OW)
    out += stroke(path("M 14 22 L 50 22 M 22 10 L 27 22 L 32 54 M 42 10 L 37 22 L 32 54"), "#ffffff", 2.5, 'opacity="0.6"')
    return out


def icon_token():
    out = shaded(circle(32, 32, 27), P.SKY, "#6fb6d0", ow=OW, gloss=(22, 20, 9, 5))
    fish = path("M 16 32 Q 28 18 40 32 Q 28 46 16 32 Z M 40 32 L 50 24 L 50 40 Z")
    return out + fill(fish, "#ffffff") + stroke(fish, width=3) + fill(circle(23, 31, 2.5), P.INK)


def icon_lock():
    out = stroke(path("M 20 30 L 20 22 Q 20 8 32 8 Q 44 8 44 22 L 44 30"), P.OUTLINE, 14) + stroke(path("M 20 30 L 20 22 Q 20 8 32 8 Q 44 8 44 22 L 44 30"), P.GREY, 6)
    out += shaded(rect(12, 28, 40, 30, 8), P.HONEY, P.HONEY_SHADE, ow=OW)
    return out + fill(circle(32, 40, 4.5), P.OUTLINE) + fill(rect(30, 40, 4, 9, 2), P.OUTLINE)


def icon_video():
    out = shaded(rect(6, 16, 38, 32, 8), P.CORAL, P.TOMATO, ow=OW)
    out += shaded(path("M 44 28 L 58 18 L 58 46 L 44 36 Z"), P.CORAL, P.TOMATO, ow=OW)
    return out + fill(path("M 20 24 L 32 32 L 20 40 Z"), "#ffffff")


def glyph(d, col="#ffffff", w=None):
    """A white glyph with a dark edge, drawn as thick strokes."""
    return stroke(path(d), P.OUTLINE, (w or 8) + 2 * OW) + stroke(path(d), col, w or 8)


def solid(shape, col="#ffffff"):
    return fill(shape, col) + stroke(shape, width=OW)


def icon_play():
    return solid(path("M 20 12 L 52 32 L 20 52 Z"))


def icon_pause():
    return solid(rect(16, 12, 11, 40, 4)) + solid(rect(37, 12, 11, 40, 4))


def icon_home():
    out = solid(path("M 8 30 L 32 8 L 56 30 L 50 30 L 50 56 L 14 56 L 14 30 Z"))
    return out + fill(rect(27, 40, 10, 16, 3), P.CORAL) + stroke(rect(27, 40, 10, 16, 3), width=3)


def icon_settings():
    teeth = "".join('<rect x="27" y="4" width="10" height="14" rx="3" fill="#ffffff" stroke="%s" stroke-width="%g" transform="rotate(%d 32 32)"/>' % (P.OUTLINE, OW, a) for a in range(0, 360, 45))
    return teeth + fill(circle(32, 32, 19), "#ffffff") + stroke(circle(32, 32, 19), width=OW) + fill(circle(32, 32, 7), P.GREY) + stroke(circle(32, 32, 7), width=3)


def icon_shop():
    out = solid(path("M 10 26 L 54 26 L 50 56 L 14 56 Z"))
    out += glyph("M 22 26 L 22 20 Q 22 10 32 10 Q 42 10 42 20 L 42 26", "#ffffff", 5)
    return out + fill(path(svg.heart_path(32, 40, 7)), P.CORAL)


def icon_songs():
    out = solid(circle(32, 32, 26)) + fill(circle(32, 32, 15), P.CORAL) + stroke(circle(32, 32, 15), width=3)
    return out + fill(circle(32, 32, 4), P.OUTLINE) + stroke(path("M 14 22 A 20 20 0 0 1 24 12"), P.GREY, 3)


def icon_tower():
    out = solid(rect(14, 22, 36, 36, 4))
    out += solid(path("M 10 24 L 32 6 L 54 24 Z"))
    out += fill(rect(26, 40, 12, 18, 5), P.CORAL) + stroke(rect(26, 40, 12, 18, 5), width=3)
    return out + fill(rect(19, 28, 8, 8, 2), P.SKY) + fill(rect(37, 28, 8, 8, 2), P.SKY)


def icon_gift():
    out = shaded(rect(10, 28, 44, 28, 5), P.CORAL, P.TOMATO, ow=OW) + shaded(rect(6, 18, 52, 12, 4), P.CORAL, P.TOMATO, ow=OW)
    out += fill(rect(28, 18, 8, 38), P.GOLD) + stroke(rect(28, 18, 8, 38), width=3)
    bow = path("M 32 18 Q 16 2 14 14 Q 14 20 32 18 Q 50 20 50 14 Q 48 2 32 18 Z")
    return out + shaded(bow, P.GOLD, P.GOLD_SHADE, ow=OW)


def icon_note():
    out = glyph("M 26 46 L 26 12 L 50 8 L 50 40", "#ffffff", 6)
    return out + solid(ellipse(20, 46, 9, 7)) + solid(ellipse(44, 42, 9, 7))


def speaker():
    return solid(path("M 8 24 L 18 24 L 32 12 L 32 52 L 18 40 L 8 40 Z"))


def icon_sound(on):
    if on:
        return speaker() + glyph("M 40 24 Q 46 32 40 40", "#ffffff", 5) + glyph("M 46 16 Q 58 32 46 48", "#ffffff", 5)
    return speaker() + glyph("M 40 22 L 56 42 M 56 22 L 40 42", P.TOMATO, 5)


def icon_calendar():
    out = shaded(rect(8, 14, 48, 42, 7), "#ffffff", P.CREAM_SHADE, ow=OW)
    out += fill(rect(8, 14, 48, 12, 6), P.CORAL) + stroke(rect(8, 14, 48, 42, 7), width=OW)
    out += "".join(glyph("M %d 8 L %d 18" % (x, x), P.GREY, 4) for x in (20, 44))
    return out + "".join(fill(rect(16 + 12 * (i % 3), 31 + 11 * (i // 3), 8, 7, 2), P.HONEY if i == 4 else P.GREY) for i in range(6))


def icon_theme_reward():
    out = shaded(rect(6, 10, 52, 44, 6), P.WOOD, P.WOOD_SHADE, ow=OW)
    out += fill(rect(13, 17, 38, 30, 3), P.SKY) + fill(path("M 13 47 L 26 30 L 36 41 L 42 35 L 51 47 Z"), P.MINT)
    out += stroke(rect(13, 17, 38, 30, 3), width=3)
    return out + fill(circle(42, 25, 4.5), P.GOLD)


def icon_arrow():
    return solid(path("M 14 24 L 34 24 L 34 10 L 56 32 L 34 54 L 34 40 L 14 40 Z"), P.HONEY)


def icon_folder():
    out = shaded(path("M 6 16 Q 6 11 11 11 L 24 11 L 29 17 L 53 17 Q 58 17 58 22 L 58 50 Q 58 55 53 55 L 11 55 Q 6 55 6 50 Z"), P.HONEY, P.GOLD_SHADE, ow=OW)
    return out + fill(rect(6, 25, 52, 5, 0), "#ffffff", 'opacity="0.35"')


def icon_check():
    return shaded(circle(32, 32, 27), P.MINT, P.MINT_SHADE, ow=OW) + glyph("M 19 33 L 28 42 L 46 22", "#ffffff", 7)


def icon_skin():
    shirt = path("M 20 10 L 8 20 L 14 30 L 20 26 L 20 56 L 44 56 L 44 26 L 50 30 L 56 20 L 44 10 Q 32 20 20 10 Z")
    return shaded(shirt, P.LAVENDER, P.PLUM, ow=OW) + fill(path(svg.heart_path(32, 38, 6)), P.PINK)


ICON_DRAWERS = {
    "Coin": icon_coin, "Star": icon_star, "StarEmpty": icon_star_empty, "Heart": icon_heart, "HeartEmpty": lambda: icon_heart(True),
    "Gem": icon_gem, "Token": icon_token, "Lock": icon_lock, "Video": icon_video, "Play": icon_play,
    "Pause": icon_pause, "Home": icon_home, "Settings": icon_settings, "Shop": icon_shop, "Songs": icon_songs,
    "Tower": icon_tower, "Gift": icon_gift, "MusicNote": icon_note, "SoundOn": lambda: icon_sound(True),
    "SoundOff": lambda: icon_sound(False), "Calendar": icon_calendar, "ThemeReward": icon_theme_reward,
    "Arrow": icon_arrow, "Check": icon_check, "Skin": icon_skin, "Folder": icon_folder,
}


def cat_head(x, y, s, fur, dark, eye, patch=None):
    """A small cat face for the logo and the splash (not a skeleton)."""
    out = ""
    for sx in (-1, 1):
        ear = path("M %g %g L %g %g L %g %g Z" % (x + sx * 30 * s, y - 18 * s, x + sx * 40 * s, y - 52 * s, x + sx * 8 * s, y - 30 * s))
        out += shaded(ear, fur, dark, ow=OW * s, extra=fill(path("M %g %g L %g %g L %g %g Z" % (x + sx * 28 * s, y - 24 * s, x + sx * 35 * s, y - 44 * s, x + sx * 16 * s, y - 30 * s)), P.PINK))
    face = ellipse(x, y, 46 * s, 38 * s)
    extra = fill(ellipse(x + 24 * s, y - 14 * s, 20 * s, 18 * s), patch) if patch else ""
    extra += "".join(fill(ellipse(x + sx * 28 * s, y + 12 * s, 8 * s, 5 * s), P.BLUSH, 'opacity="0.6"') for sx in (-1, 1))
    out += shaded(face, fur, dark, ow=OW * s, extra=extra)
    for sx in (-1, 1):
        out += fill(ellipse(x + sx * 17 * s, y - 2 * s, 8 * s, 10 * s), P.OUTLINE) + fill(circle(x + sx * 17 * s - 3 * s, y - 6 * s, 3 * s), "#ffffff")
    out += fill(path("M %g %g L %g %g L %g %g Z" % (x - 5 * s, y + 8 * s, x + 5 * s, y + 8 * s, x, y + 13 * s)), P.ROSE)
    out += stroke(path("M %g %g Q %g %g %g %g Q %g %g %g %g" % (x - 9 * s, y + 15 * s, x - 4.5 * s, y + 21 * s, x, y + 15 * s, x + 4.5 * s, y + 21 * s, x + 9 * s, y + 15 * s)), P.OUTLINE, 2.5 * s)
    return out


def logo():
    w, h = 640, 300
    gid = svg.uid("g")
    defs = svg.linear(gid, [(0, "#ffe27a"), (1, "#ff9a4a")])
    text = lambda y, size, t: ('<text x="320" y="%g" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="%g" '
                               'letter-spacing="2" {a}>%s</text>' % (y, size, t))
    out = ""
    for y, size, t in ((150, 118, "Wexo"), (270, 112, "Cats")):
        tx = text(y, size, t)
        out += tx.format(a='fill="%s" stroke="%s" stroke-width="26" stroke-linejoin="round"' % (P.OUTLINE, P.OUTLINE))
        out += tx.format(a='fill="%s" transform="translate(0 6)"' % P.TOMATO)
        out += tx.format(a='fill="url(#%s)" stroke="#ffffff" stroke-width="5" stroke-linejoin="round" paint-order="stroke"' % gid)
        out += tx.format(a='fill="url(#%s)"' % gid)
    out += cat_head(560, 76, 0.9, "#c98652", "#a86a3e", P.TEAL)
    out += cat_head(86, 200, 0.75, "#fbf4ee", "#e4d8d0", P.TEAL, patch="#f4c9a0")
    for x, y, r in ((600, 196, 12), (40, 70, 10)):
        out += fill(path(svg.star_path(x, y, r, r * 0.45)), "#ffffff") + stroke(path(svg.star_path(x, y, r, r * 0.45)), width=3)
    return w, h, defs, out


def splash():
    w, h = 1080, 1920
    gid = svg.uid("g")
    defs = svg.linear(gid, [(0, "#ffd9a8"), (1, "#ff9f7a")])
    out = '<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, gid)
    for i in range(16):
        out += '<path d="M 540 820 L 500 -400 L 580 -400 Z" fill="#fff2d8" opacity="0.25" transform="rotate(%d 540 820)"/>' % (i * 22.5)
    for i, (x, y) in enumerate(((140, 260), (930, 380), (200, 1500), (880, 1620), (620, 160), (90, 980), (990, 1100))):
        out += '<g opacity="0.5">%s</g>' % "".join(fill(circle(x + dx, y + dy, r), "#ffffff") for dx, dy, r in ((0, 12, 20), (-20, -10, 9), (-6, -22, 9), (9, -22, 9), (22, -10, 9)))
    return w, h, defs, out


def build():
    sheet.picture(FOLDER + "ButtonPrimary", 240, 96, button(240, 96, P.MINT, P.MINT_SHADE), border=(44, 44, 44, 44))
    sheet.picture(FOLDER + "ButtonSecondary", 240, 96, button(240, 96, P.HONEY, P.HONEY_SHADE), border=(44, 44, 44, 44))
    sheet.picture(FOLDER + "ButtonClose", 84, 84, round_button(84, P.TOMATO, "#b83a40", glyph("M 28 26 L 56 52 M 56 26 L 28 52", "#ffffff", 8)))
    sheet.picture(FOLDER + "ButtonBack", 84, 84, round_button(84, P.SKY, "#6fb6d0", glyph("M 48 24 L 30 39 L 48 54", "#ffffff", 9)))
    sheet.picture(FOLDER + "ButtonIcon", 96, 96, round_button(96, P.CREAM, P.CREAM_SHADE, ""))
    sheet.picture(FOLDER + "Panel", 160, 160, panel(160, 160), border=(40, 40, 40, 40))
    sheet.picture(FOLDER + "Popup", 240, 240, popup(240, 240), border=(48, 48, 48, 90))
    sheet.picture(FOLDER + "Tab", 160, 72, tab(160, 72, P.CREAM_SHADE), border=(30, 8, 30, 30))
    sheet.picture(FOLDER + "TabSelected", 160, 72, tab(160, 72, P.CREAM), border=(30, 8, 30, 30))
    for name, on in (("ToggleOn", True), ("ToggleOff", False)):
        w, h, b = toggle(on)
        sheet.picture(FOLDER + name, w, h, b)
    sheet.picture(FOLDER + "SliderTrack", 120, 32, fill(rect(4, 6, 112, 20, 10), P.shade(P.CREAM_SHADE, 0.15)) + stroke(rect(4, 6, 112, 20, 10), width=OW), border=(16, 12, 16, 12))
    sheet.picture(FOLDER + "SliderFill", 120, 32, shaded(rect(4, 6, 112, 20, 10), P.HONEY, P.HONEY_SHADE, ow=OW, shift=(0, -4)), border=(16, 12, 16, 12))
    sheet.picture(FOLDER + "SliderKnob", 56, 56, shaded(circle(28, 28, 22), "#ffffff", P.CREAM_SHADE, ow=OW, gloss=(21, 20, 7, 4)) + fill(circle(28, 28, 7), P.HONEY))
    sheet.picture(FOLDER + "ProgressTrack", 160, 44, fill(rect(4, 4, 152, 36, 18), "#7a5a58") + stroke(rect(4, 4, 152, 36, 18), width=OW), border=(22, 20, 22, 20))
    sheet.picture(FOLDER + "ProgressFill", 160, 44, shaded(rect(4, 4, 152, 36, 18), P.MINT, P.MINT_SHADE, ow=OW, shift=(0, -6), gloss=(80, 13, 64, 4)), border=(22, 20, 22, 20))
    # The song bar of the run is filled, not sliced: drawn at its own length, its ends keep their shape.
    sheet.picture(FOLDER + "SongProgressFill", 780, 40, shaded(rect(4, 4, 772, 32, 16), P.MINT, P.MINT_SHADE, ow=OW, shift=(0, -5), gloss=(390, 12, 360, 3.5)))
    sheet.picture(FOLDER + "Badge", 48, 48, shaded(circle(24, 24, 19), P.TOMATO, "#b83a40", ow=0) + stroke(circle(24, 24, 19), "#ffffff", 4) + stroke(circle(24, 24, 22), width=2.5))
    for name, drawer in ICON_DRAWERS.items():
        sheet.picture(ICONS + name, 64, 64, drawer())
    w, h, d, b = logo()
    sheet.picture(FOLDER + "Logo", w, h, b, d)


def build_splash():
    """The splash: the logo over two cats on a sunny backdrop (after the cats are drawn)."""
    import cats
    w, h, d, b = splash()
    lw, lh, ld, lb = logo()
    b += '<g transform="translate(130 420) scale(1.28)">%s</g>' % lb
    b += fill(ellipse(540, 1420, 420, 40), P.OUTLINE, 'opacity="0.15"')
    b += cats.compose(cats.CATS[0], x0=360, y0=1420, k=1.5, slots={"eye_left": "eye_happy", "eye_right": "eye_happy", "mouth": "mouth_open"})
    b += cats.compose(cats.CATS[1], x0=720, y0=1420, k=1.5, pose={"head": ((0, 0), -8, (1, 1))})
    sheet.picture(FOLDER + "Splash", w, h, b, d + ld, scale=1)
