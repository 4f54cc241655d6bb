"""Small SVG writing helpers and the renderer (rsvg-convert). Shapes are authored in shown pixels;
every picture is rendered at SCALE times that size."""
import base64
import os
import subprocess
import tempfile

from palette import OUTLINE, light, shade

SCALE = 2
OUTLINE_W = 5.0  # shown pixels, the dark edge of characters and food
_ids = [0]


def uid(prefix="c"):
    _ids[0] += 1
    return "%s%d" % (prefix, _ids[0])


def reset_ids():
    _ids[0] = 0


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %g %g"><defs>%s</defs>%s</svg>'
            % (round(w * SCALE), round(h * SCALE), w, h, defs, body))


def render(svg_text, out_path, width_px=None, height_px=None):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        tmp = f.name
    try:
        cmd = ["rsvg-convert", "--format=png"]
        if width_px:
            cmd += ["-w", str(width_px), "-h", str(height_px)]
        subprocess.run(cmd + ["-o", out_path, tmp], check=True)
    finally:
        os.unlink(tmp)


def png_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


def image(path, x, y, w, h, extra=""):
    return '<image x="%g" y="%g" width="%g" height="%g" xlink:href="%s" %s/>' % (x, y, w, h, png_uri(path), extra)


def ellipse(cx, cy, rx, ry):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" {a}/>' % (cx, cy, rx, ry)


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h, r=0):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g" {a}/>' % (x, y, w, h, r, r)


def path(d):
    return '<path d="%s" {a}/>' % d


def fill(shape, color, extra=""):
    return shape.format(a='fill="%s" %s' % (color, extra))


def stroke(shape, color=OUTLINE, width=OUTLINE_W, extra=""):
    return shape.format(a='fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
                          'stroke-linecap="round" %s' % (color, width, extra))


def shaded(shape, base, dark=None, hi=None, ow=OUTLINE_W, shift=(-4, -7), gloss=None, extra=""):
    """Flat fill with a soft crescent of shade on the lower right and an optional highlight.
    gloss: (cx, cy, rx, ry) of a light ellipse, clipped to the shape."""
    dark = dark or shade(base)
    cid = uid()
    out = ['<clipPath id="%s">%s</clipPath>' % (cid, shape.format(a=""))]
    out.append(fill(shape, dark))
    out.append('<g clip-path="url(#%s)"><g transform="translate(%g %g)">%s</g>' % (cid, shift[0], shift[1], fill(shape, base)))
    if gloss:
        out.append(fill(ellipse(*gloss), hi or light(base, 0.55), 'opacity="0.8"'))
    out.append(extra)
    out.append("</g>")
    if ow:
        out.append(stroke(shape, width=ow))
    return "".join(out)


def clipped(shape, content):
    """content drawn only inside shape."""
    cid = uid()
    return '<clipPath id="%s">%s</clipPath><g clip-path="url(#%s)">%s</g>' % (cid, shape.format(a=""), cid, content)


def group(content, transform=""):
    return '<g transform="%s">%s</g>' % (transform, content) if transform else "<g>%s</g>" % content


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%g" stop-color="%s"/>' % (o, c) for o, c in stops)
    return '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>' % (id_, x1, y1, x2, y2, s)


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a) for o, c, a in stops)
    return '<radialGradient id="%s" cx="%g" cy="%g" r="%g">%s</radialGradient>' % (id_, cx, cy, r, s)


def star_path(cx, cy, r_out, r_in, points=5, rot=-90, roundness=0.0):
    import math
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M " + " L ".join("%.2f %.2f" % p for p in pts) + " Z"


def heart_path(cx, cy, s):
    """A heart of width about 2s centred on (cx, cy)."""
    return ("M {x} {b} C {l2} {m1} {l} {t2} {l} {t1} C {l} {t0} {lm} {tt} {x} {t3} "
            "C {rm} {tt} {r} {t0} {r} {t1} C {r} {t2} {r2} {m1} {x} {b} Z").format(
        x=cx, b=cy + 0.9 * s, l=cx - s, r=cx + s, l2=cx - 0.55 * s, r2=cx + 0.55 * s,
        m1=cy + 0.55 * s, t2=cy + 0.05 * s, t1=cy - 0.35 * s, t0=cy - 0.85 * s,
        lm=cx - 0.35 * s, rm=cx + 0.35 * s, tt=cy - 0.95 * s, t3=cy - 0.45 * s)
