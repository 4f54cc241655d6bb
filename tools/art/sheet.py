"""Where pictures go and the record of every picture written (Sprites/Sprites.json)."""
import os

import svg

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RESOURCES = os.path.join(ROOT, "assets", "Resources")
SCREENSHOTS = os.path.join(ROOT, "docs", "screenshots")

# Resource path (no extension) -> record; written sorted.
pictures = {}
jobs = []


def file_of(resource):
    return os.path.join(RESOURCES, resource + ".png")


def picture(resource, w, h, body, defs="", pivot=(0.5, 0.5), border=None, scale=svg.SCALE):
    """Queues one picture of w x h shown pixels, rendered at `scale`; border is the nine-slice
    border in shown pixels (left, bottom, right, top)."""
    text = svg.doc(w, h, body, defs)
    if scale != svg.SCALE:
        text = text.replace('width="%d" height="%d"' % (round(w * svg.SCALE), round(h * svg.SCALE)),
                            'width="%d" height="%d"' % (round(w * scale), round(h * scale)), 1)
    rec = {"size": [round(w * scale), round(h * scale)], "pixelsPerUnit": 100 * scale}
    if tuple(pivot) != (0.5, 0.5):
        rec["pivot"] = [pivot[0], pivot[1]]
    if border:
        rec["border"] = [round(b * scale) for b in border]
    pictures[resource] = rec
    jobs.append((text, file_of(resource)))


def run_jobs(pool):
    list(pool.map(lambda j: svg.render(j[0], j[1]), jobs))
    jobs.clear()
