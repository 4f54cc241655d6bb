"""Composite previews under docs/screenshots: the pictures as a player would see them together."""
import os

import sheet
import svg
import theme

PREVIEW_W, PREVIEW_H = 1080, 1920


def res(name):
    return sheet.file_of(name)


def room_layers():
    f = theme.FOLDER
    out = [svg.image(res(f + "Background"), 0, 0, 1080, 1920)]
    for x in (0, 540):
        out.append(svg.image(res(f + "Shelf"), x, theme.SHELF_Y - 14, 540, 96))
    return out


def gameplay():
    """The room with the two default cats on their shelves and food falling."""
    import cats
    import food
    f = theme.FOLDER
    body = [svg.image(res(f + "Background"), 0, 0, 1080, 1920)]
    k = 1.08
    body.append(svg.image(res(f + "Floor"), 0, 1920 - 108 - 84, 1080, 84))
    body.append(svg.image(res(f + "SyncBar"), 0, 1076, 1080, 28))
    left, right = cats.CATS[0], cats.CATS[1]
    for c, x in ((left, 300), (right, 780)):
        body.append(cats.feet_image(c, x, theme.SHELF_Y, k))
    body.append(cats.compose(left, x0=300, y0=theme.SHELF_Y, k=k, pose={"head": ((0, 12), 0, (1.05, 1.05))}, slots={"mouth": "mouth_open"}))
    body.append(cats.compose(right, x0=780, y0=theme.SHELF_Y, k=k, slots={"eye_left": "eye_happy", "eye_right": "eye_happy"}))
    for x in (0, 540):
        body.append(svg.image(res(f + "Shelf"), x, theme.SHELF_Y - 14, 540, 96))
    fd = food.FOLDER
    s = 1.08
    for name, x, y in (("ShortBrown", 167, 880), ("ShortBrown", 373, 420), ("HeavyBrown", 270, 150), ("ShortPink", 707, 640), ("ShortPink", 913, 260)):
        w = 80 if name.startswith("Heavy") else 64
        body.append(svg.image(res(fd + name), x - w * s / 2, y - w * s / 2, w * s, w * s))
    # A long note on the right: base, stacked mid layers, top.
    x = 913
    body.append(svg.image(res(fd + "BaseLayerPink"), x - 34.5, 980, 69, 34.5))
    for i in range(6):
        body.append(svg.image(res(fd + "MidLayerPink"), x - 34.5, 950 - i * 28, 69, 34.5))
    body.append(svg.image(res(fd + "TopLayerPink"), x - 34.5, 950 - 6 * 28, 69, 34.5))
    body.append(svg.image(res(fd + "BrokenShortBrown"), 420, 1690, 69, 69))
    body.append(svg.image(res(fd + "EndSongBar"), 60, 40, 276, 26))
    text = svg.doc(PREVIEW_W, PREVIEW_H, "".join(body)).replace('width="2160" height="3840"', 'width="1080" height="1920"', 1)
    svg.render(text, os.path.join(sheet.SCREENSHOTS, "gameplay-default.png"))


def food_sheet():
    import food
    import palette as P
    names = [n + c for c in ("Brown", "Pink") for n in ("Short", "Heavy", "BaseLayer", "MidLayer", "TopLayer", "BrokenShort", "BrokenLong", "BrokenHeavy")]
    out = ['<rect width="1040" height="330" fill="%s"/>' % P.WALL]
    for i, n in enumerate(names):
        rec = sheet.pictures[food.FOLDER + n]
        w, h = rec["size"][0], rec["size"][1]
        out.append(svg.image(res(food.FOLDER + n), 10 + (i % 8) * 128, 10 + (i // 8) * 150, w, h))
    out.append(svg.image(res(food.FOLDER + "EndSongBar"), 10, 300, 512, 48))
    text = svg.doc(1040, 360, "".join(out)).replace('width="2080" height="720"', 'width="1040" height="360"', 1)
    svg.render(text, os.path.join(sheet.SCREENSHOTS, "food-default.png"))


def ui_sheet():
    import palette as P
    import ui
    out = ['<rect width="1080" height="1500" fill="%s"/>' % P.WALL]
    def put(name, x, y, w=None, h=None):
        rec = sheet.pictures[name]
        w = w or rec["size"][0] / 2
        h = h or rec["size"][1] / 2
        out.append(svg.image(res(name), x, y, w, h))
    F = ui.FOLDER
    put(F + "Logo", 220, 10)
    put(F + "ButtonPrimary", 40, 340)
    put(F + "ButtonSecondary", 300, 340)
    put(F + "ButtonClose", 560, 346)
    put(F + "ButtonBack", 660, 346)
    put(F + "ButtonIcon", 760, 340)
    out.append(svg.image(res(ui.ICONS + "Settings"), 776, 354, 64, 64))
    put(F + "Popup", 40, 470, 480, 520)
    put(F + "Panel", 560, 470, 320, 200)
    put(F + "Tab", 560, 700)
    put(F + "TabSelected", 730, 700)
    put(F + "ToggleOn", 560, 800)
    put(F + "ToggleOff", 700, 800)
    put(F + "SliderTrack", 560, 900, 300, 32)
    put(F + "SliderFill", 560, 900, 180, 32)
    put(F + "SliderKnob", 712, 888)
    put(F + "ProgressTrack", 560, 960, 400, 44)
    put(F + "ProgressFill", 560, 960, 260, 44)
    put(F + "Badge", 900, 460)
    for i, name in enumerate(ui.ICON_DRAWERS):
        out.append(svg.image(res(ui.ICONS + name), 40 + (i % 10) * 100, 1040 + (i // 10) * 100, 80, 80))
    out.append(svg.image(res(F + "Splash"), 40, 1250, 135, 240))
    text = svg.doc(1080, 1500, "".join(out)).replace('width="2160" height="3000"', 'width="1080" height="1500"', 1)
    svg.render(text, os.path.join(sheet.SCREENSHOTS, "ui-kit.png"))


def build(pool):
    ui_sheet()
    pose_sheet()
    cat_sheet()
    gameplay()
    food_sheet()
    body = room_layers()
    f = theme.FOLDER
    body.append(svg.image(res(f + "SyncBar"), 0, 1100, 1080, 28))
    body.append(svg.image(res(f + "Floor"), 0, 1920 - 108 - 84, 1080, 84))
    body.append(svg.image(res(f + "Effect"), 700, 900, 220, 220))
    body.append(svg.image(res(f + "Basket"), 735, 960, 150, 104))
    body.append(svg.image(res(f + "Feet"), 200, 1200, 150, 44))
    text = svg.doc(PREVIEW_W, PREVIEW_H, "".join(body)).replace('width="2160" height="3840"', 'width="1080" height="1920"', 1)
    svg.render(text, os.path.join(sheet.SCREENSHOTS, "theme-default.png"))


def cat_sheet():
    import cats
    import palette as P
    cols, cw, ch = 4, 270, 310
    rows = (len(cats.CATS) + cols - 1) // cols
    w, h = cols * cw, rows * ch + 320
    out = ['<rect width="%d" height="%d" fill="%s"/>' % (w, h, P.WALL)]
    for i, c in enumerate(cats.CATS):
        x, y = (i % cols) * cw + 10, (i // cols) * ch + 10
        out.append(svg.image(res(cats.FOLDER + "Previews/" + c.skin), x, y, 260, 300))
    for i, c in enumerate(cats.CATS[:4]):
        out.append(svg.image(res(cats.FOLDER + "Previews/" + c.skin + "_Locked"), i * cw + 10, rows * ch + 20, 260, 300))
    text = svg.doc(w, h, "".join(out)).replace('width="%d" height="%d"' % (w * 2, h * 2), 'width="%d" height="%d"' % (w, h), 1)
    svg.render(text, os.path.join(sheet.SCREENSHOTS, "cats-previews.png"))


def sample(keys, t):
    if t <= keys[0]["t"]:
        return keys[0]["v"]
    for a, b in zip(keys, keys[1:]):
        if a["t"] <= t < b["t"]:
            if a.get("step") or not isinstance(a["v"], (int, float, list)) or a["v"] is None:
                return a["v"]
            u = (t - a["t"]) / (b["t"] - a["t"])
            if isinstance(a["v"], list):
                return [x + (y - x) * u for x, y in zip(a["v"], b["v"])]
            return a["v"] + (b["v"] - a["v"]) * u
    return keys[-1]["v"]


def pose_at(anim, t):
    pose, slots = {}, {}
    for bone, tl in anim.get("bones", {}).items():
        tr = sample(tl["translate"], t) if "translate" in tl else [0, 0]
        r = sample(tl["rotate"], t) if "rotate" in tl else 0
        s = sample(tl["scale"], t) if "scale" in tl else [1, 1]
        pose[bone] = (tuple(tr), r, tuple(s))
    for slot, tl in anim.get("slots", {}).items():
        if "attachment" in tl:
            slots[slot] = sample(tl["attachment"], t)
    return pose, slots


def pose_sheet():
    """The default left cat in a moment of each animation, with its name."""
    import animations
    import cats
    import palette as P
    anims = animations.all_animations()
    picks = [("idle", 0.2), ("idle_playing", 0.2), ("eat_short", 0.06), ("eat_long_loop", 0.1), ("missed", 0.15),
             ("lose", 0.4), ("victory", 0.2), ("loading", 0.1), ("listening", 0.2), ("idle_lick", 0.5),
             ("idle_stretch", 0.6), ("house_sleep", 1.0), ("house_wave", 0.4), ("house_dance", 0.2), ("relax", 1.0),
             ("reward_action", 0.3)]
    cols, cw, ch = 4, 260, 340
    w, h = cols * cw, ((len(picks) + cols - 1) // cols) * ch
    out = ['<rect width="%d" height="%d" fill="%s"/>' % (w, h, P.WALL)]
    for i, (name, t) in enumerate(picks):
        x, y = (i % cols) * cw + cw / 2, (i // cols) * ch + 300
        pose, slots = pose_at(anims[name], t)
        out.append(cats.compose(cats.CATS[i % 2], pose=pose, slots=slots, x0=x, y0=y, k=0.8))
        out.append('<text x="%g" y="%g" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="20" fill="%s">%s</text>' % (x, y + 30, P.OUTLINE, name))
    text = svg.doc(w, h, "".join(out)).replace('width="%d" height="%d"' % (w * 2, h * 2), 'width="%d" height="%d"' % (w, h), 1)
    svg.render(text, os.path.join(sheet.SCREENSHOTS, "cats-animations.png"))
