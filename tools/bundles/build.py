#!/usr/bin/env python3
"""Packs the content bundles the game ships in its streaming assets and writes the built-in list
that names them (Resources/Json/UpdateContents_Assets_<platform>.json).

A bundle is a zip with "manifest.json" at its root (see src/engine/bundles/README.md). Its version
hash is the MD5 of its contents, so a bundle changes name exactly when its contents change, and the
zip is written with fixed dates so the same contents give the same bytes.
Run from anywhere: python3 tools/bundles/build.py"""
import copy
import hashlib
import json
import os
import sys
import tempfile
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
RESOURCES = os.path.join(ASSETS, "Resources")
PLATFORM = "StandaloneLinux64"
OUT = os.path.join(ASSETS, "StreamingAssets", "AssetBundles", PLATFORM)
LANGUAGES = ["en", "de", "es", "id", "ja", "ko", "pt", "ru", "vi", "zh-Hans", "zh-Hant"]
# The version of the shipped contents: a remote record must be newer than this to replace it.
TIME_STAMP = 1

sys.path.insert(0, os.path.join(ROOT, "tools", "art"))


def read_json(*parts):
    with open(os.path.join(*parts), encoding="utf-8") as f:
        return json.load(f)


def dump(value):
    return json.dumps(value, indent=1, ensure_ascii=False) + "\n"


def pack(name, assets):
    """assets: (asset name, type, file name, bytes). Returns (file name, hash, crc)."""
    digest = hashlib.md5()
    for asset, kind, path, data in assets:
        digest.update(("%s\0%s\0%s\0" % (asset, kind, path)).encode())
        digest.update(data)
    version = digest.hexdigest()
    manifest = {"name": name, "hash": version,
                "assets": [{"name": a, "type": k, "path": p} for a, k, p, _ in assets]}
    entries = [("manifest.json", dump(manifest).encode())] + [(p, d) for _, _, p, d in assets]
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.startswith(name + "_"):
            os.remove(os.path.join(OUT, old))
    file_name = "%s_%s" % (name, version)
    path = os.path.join(OUT, file_name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    with open(path, "rb") as f:
        crc = zlib.crc32(f.read()) & 0xFFFFFFFF
    return version, crc


def item_like(items, source_id, changes):
    item = copy.deepcopy(next(i for i in items if i["id"] == source_id))
    item.update(changes)
    return item


def game_contents():
    songs = read_json(RESOURCES, "Json", "SongData_Config.json")["listSongs"]
    base = len(songs)
    new_songs = [
        item_like(songs, "MoonlitPaws_WexoCats", {"id": "MoonlitPaws_Encore", "name": "Moonlit Encore",
                                                  "index": base, "unlockType": "Free", "price": 0,
                                                  "category": "Vidovi"}),
        item_like(songs, "StarlitNap_WexoCats", {"id": "StarlitNap_Encore", "name": "Starlit Encore",
                                                 "index": base + 1, "unlockType": "Free", "price": 0}),
    ]
    cats = read_json(RESOURCES, "Data", "CharacterData.json")
    foods = read_json(RESOURCES, "Data", "FoodItemData.json")["listItems"]
    themes = read_json(RESOURCES, "Data", "ThemeItemData.json")["listItems"]
    cat = item_like(cats["listItems"], "Cat1_Orange", {"id": "Encore_Cat", "index": len(cats["listItems"]),
                                                       "title": "Encore Cat", "unlockType": 1, "price": 700,
                                                       "localizedKey": "cat_name_Encore_Cat"})
    food = item_like(foods, "Cookie", {"id": "Encore_Cookie", "index": len(foods), "title": "Encore Cookies",
                                       "unlockType": 1, "price": 500, "localizedKey": "food_name_Encore_Cookie"})
    theme = item_like(themes, "Spring", {"id": "Encore_Spring", "index": len(themes), "title": "Encore Garden",
                                         "unlockType": 1, "price": 900, "localizedKey": "theme_name_Encore_Spring"})
    names = {"cat_name_Encore_Cat": "Encore Cat", "food_name_Encore_Cookie": "Encore Cookies",
             "theme_name_Encore_Spring": "Encore Garden"}
    # The item names are the same word in every language, as the other cats' names are.
    translations = {code: dict(names) for code in LANGUAGES}
    # The new cat wears a skin of the shipped skeleton, so the bundle brings no cat group of its own
    # (a group it brought would replace that group's skeleton in every figure).
    return [
        ("LocalizationManager", "template", "LocalizationManager.json",
         dump({"template": "LocalizationManager", "translations": translations}).encode()),
        ("ListUpdateCharacterData", "json", "cats.json", dump({"groups": [], "listItems": [cat]}).encode()),
        ("ListUpdateThemeData", "json", "themes.json", dump({"listItems": [theme]}).encode()),
        ("ListUpdateFoodData", "json", "foods.json", dump({"listItems": [food]}).encode()),
        ("ListUpdateSongData", "text", "songs.json", dump({"listSongs": new_songs}).encode()),
    ]


def splash_picture():
    """The event splash: the logo and the two cats under a night sky with a moon."""
    import cats as art_cats
    import palette as P
    import svg
    import ui
    w, h = 1080, 1920
    gid = svg.uid("g")
    defs = svg.linear(gid, [(0, "#2b2d6e"), (0.6, "#6b4c9a"), (1, "#f29e8e")])
    body = '<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, gid)
    body += '<circle cx="820" cy="300" r="120" fill="#fff4c8"/><circle cx="770" cy="270" r="110" fill="#3d3a7e" opacity="0.0"/>'
    for i, (x, y, r) in enumerate(((120, 200, 16), (300, 120, 10), (560, 240, 13), (980, 560, 11), (90, 760, 12),
                                   (1000, 980, 9), (180, 1180, 10), (940, 1260, 14), (640, 90, 8))):
        star = svg.star_path(x, y, r, r * 0.45)
        body += '<path d="%s" fill="#fff8dc" opacity="0.9"/>' % star
    lw, lh, ld, lb = ui.logo()
    body += '<g transform="translate(130 480) scale(1.28)">%s</g>' % lb
    body += '<ellipse cx="540" cy="1420" rx="420" ry="40" fill="%s" opacity="0.25"/>' % P.OUTLINE
    body += art_cats.compose(art_cats.CATS[2], x0=360, y0=1420, k=1.5,
                             slots={"eye_left": "eye_happy", "eye_right": "eye_happy", "mouth": "mouth_open"})
    body += art_cats.compose(art_cats.CATS[0], x0=720, y0=1420, k=1.5, pose={"head": ((0, 0), -8, (1, 1))})
    body += ('<text x="540" y="1640" font-family="DejaVu Sans" font-weight="bold" font-size="88" fill="#fff4c8" '
             'stroke="%s" stroke-width="10" paint-order="stroke" text-anchor="middle">New songs!</text>' % P.OUTLINE)
    text = svg.doc(w, h, body, defs + ld).replace('width="%d" height="%d"' % (w * svg.SCALE, h * svg.SCALE),
                                                  'width="%d" height="%d"' % (w, h), 1)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "splash.png")
        svg.render(text, out)
        with open(out, "rb") as f:
            return f.read()


def splash():
    template = {"template": "UpdateSplash", "sprite": "SplashPicture", "background": "#2b2d6e"}
    return [("UpdateSplash", "template", "UpdateSplash.json", dump(template).encode()),
            ("SplashPicture", "sprite", "splash.png", splash_picture())]


def record(name, content_type, version, crc):
    return {"platform": PLATFORM, "contentType": content_type, "timeStamp": TIME_STAMP, "requiredBuild": 0,
            "url": name, "hash": version, "crc": crc, "offline": True}


def main():
    version, crc = pack("gamecontents", game_contents())
    print("packed gamecontents_%s (crc %d)" % (version, crc))
    path = os.path.join(RESOURCES, "Json", "UpdateContents_Assets_%s.json" % PLATFORM)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(dump({"assets": [record("gamecontents", "GameContents", version, crc)]}))
    print("wrote", os.path.relpath(path, ROOT))
    # The event splash ships in the streaming assets but is not in the built-in list: it holds the
    # splash longer, so it shows only while remote configuration announces it for an event.
    version, crc = pack("splash", splash())
    print("packed splash_%s; announce it in \"update_content_assets\" with:" % version)
    print(json.dumps({"assets": [record("splash", "GameSplash", version, crc)]}))


if __name__ == "__main__":
    main()
