"""The other scenery themes: the Winter room's backdrop (Sprites/Themes/Winter/Background, the cosy
room recoloured cool, with snow falling outside and a little tree), and the themes page previews
of every theme (Sprites/Themes/Previews/<theme id> and <theme id>_Locked). Themes without
pictures of their own show the Default pictures; their previews are the Default room under the
theme's own tint and name."""
import random

import palette as P
import records
import sheet
import svg
import theme
from svg import circle, ellipse, fill, path, rect, shaded, stroke

WINTER = "Sprites/Themes/Winter/"
PREVIEWS = "Sprites/Themes/Previews/"

# Default colour -> the Winter room's colour.
WINTER_COLOURS = {
    "#b8e2f0": "#6f95cc", "#ffe9cf": "#a9c4ea", "#ffd1a8": "#dbe6f6",  # the sky, from dusk to the horizon
    "#f4bfa0": "#eef3fb",  # rooftops under snow
    P.WALL: "#e9eff9", P.WALL_SHADE: "#d0dcef",
    P.CORAL: "#7fb0d8", P.TOMATO: "#5a8abb", P.ROSE: "#9db9e2",
    P.HONEY: "#f6e2a0", P.HONEY_SHADE: "#d9bd6a",
    P.APRICOT: "#b8d8ec", P.PINK: "#c9d8f2",
    "#7a3a2a": "#2a3a6a",  # the vignette
}

TINTS = {"Spring": P.MINT, "Beach": P.HONEY, "theme_waterpark": P.SKY, "Christmas_House": P.TOMATO,
         "Christmas_Frozen": P.LAVENDER, "CommingSoon": P.GREY}


def winter_backdrop():
    defs, body = theme.backdrop()
    for a, b in WINTER_COLOURS.items():
        defs, body = defs.replace(a, b), body.replace(a, b)
    rnd = random.Random(7)
    arch = path("M 300 860 L 300 570 A 240 240 0 0 1 780 570 L 780 860 Z")
    flakes = "".join(fill(circle(rnd.uniform(300, 780), rnd.uniform(330, 860), rnd.uniform(3, 7)), "#ffffff", 'opacity="%.2f"' % rnd.uniform(0.6, 0.95))
                     for _ in range(70))
    drift = fill(path("M 300 770 Q 360 726 420 764 L 470 744 Q 540 650 610 704 Q 680 720 780 772 L 780 860 L 300 860 Z"), "#ffffff", 'opacity="0.92"')
    snow = svg.clipped(arch, drift + flakes)
    # The snow goes into the window's scene, behind the mullions, the sill and what stands on it.
    mark = '<rect x="532" '
    assert mark in body
    body = body.replace(mark, snow + mark, 1)
    sill_snow = shaded(path("M 252 866 Q 300 846 360 858 Q 420 840 470 856 Q 560 842 640 858 Q 720 846 828 866 L 828 874 L 252 874 Z"),
                       "#ffffff", "#d6e2f2", ow=4, shift=(0, -3))
    tree = winter_tree(940, 1230)
    return defs, body + sill_snow + tree


def winter_tree(cx, base):
    out = shaded(rect(cx - 12, base - 40, 24, 40, 4), P.WOOD, P.WOOD_SHADE, ow=4)
    for i, (w, y) in enumerate(((70, base - 40), (56, base - 90), (40, base - 136))):
        tier = path("M %g %g L %g %g L %g %g Z" % (cx - w, y, cx, y - 80, cx + w, y))
        out += shaded(tier, "#5fb08e", "#3f8a6a", ow=4.5, shift=(-4, -4))
        out += stroke(path("M %g %g Q %g %g %g %g" % (cx - w * 0.7, y - 10, cx, y - 2, cx + w * 0.7, y - 14)), "#ffffff", 4, 'opacity="0.85"')
    out += shaded(svg.path(svg.star_path(cx, base - 220, 18, 8)), P.GOLD, P.GOLD_SHADE, ow=4)
    for x, y, c in ((-30, -60, P.TOMATO), (24, -70, P.SKY), (-14, -112, P.PINK), (16, -150, P.TOMATO), (38, -52, P.GOLD)):
        out += shaded(circle(cx + x, base + y, 6), c, None, ow=3)
    return out


def snowflake():
    """A soft round flake for the winter rooms' snowfall."""
    w = h = 32
    gid = svg.uid("flake")
    defs = svg.radial(gid, [(0, "#ffffff", 1), (0.55, "#ffffff", 0.9), (1, "#e8f1ff", 0)])
    return w, h, defs, fill(circle(16, 16, 15), "url(#%s)" % gid)


def build():
    defs, body = winter_backdrop()
    sheet.picture(WINTER + "Background", theme.W, theme.H, body, defs, scale=1)
    w, h, d, b = snowflake()
    sheet.picture(WINTER + "Snowflake", w, h, b, d)


def preview_card(bg_file, tint, title, locked):
    w, h = 180, 320
    clip = rect(4, 4, w - 8, h - 8, 18)
    inner = svg.image(bg_file, 4, 4, w - 8, h - 8)
    if tint:
        inner += fill(rect(0, 0, w, h), tint, 'opacity="0.35"')
    if locked:
        inner += fill(rect(0, 0, w, h), "#4a3a46", 'opacity="0.55"')
    out = svg.clipped(clip, inner)
    out += stroke(clip, width=5)
    ribbon = rect(14, h - 58, w - 28, 36, 12)
    out += shaded(ribbon, P.CREAM, P.CREAM_SHADE, ow=4, shift=(0, -3))
    size = 17 if len(title) < 14 else 14
    out += ('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%d" text-anchor="middle" fill="%s">%s</text>'
            % (w / 2, h - 34, size, P.INK, title))
    if locked:
        out += svg.image(sheet.file_of("Sprites/UI/Icons/Lock"), w / 2 - 32, h / 2 - 60, 64, 64)
    return w, h, out


def previews():
    """Needs the backdrops and the interface icons already drawn."""
    for id_, title, unlock, _, folder, _, _ in records.THEME_LIST:
        bg = sheet.file_of(records.theme_picture(folder, "Background"))
        tint = None if records.OWN_PARTS.get(folder) or id_ == "Default" else TINTS.get(id_)
        if unlock == records.NOT_AVAILABLE:
            title = "Coming Soon"
        for locked in (False, True):
            w, h, b = preview_card(bg, tint, title, locked)
            if unlock == records.NOT_AVAILABLE:
                import cats
                b += cats.question_bubble(w / 2, h / 2 - 30)
            sheet.picture(PREVIEWS + id_ + ("_Locked" if locked else ""), w, h, b)
