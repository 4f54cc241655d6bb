#!/usr/bin/env python3
"""Draws every built-in picture of the game from its vector description and writes the picture
records (Sprites/Sprites.json), the item records (Data/), the cat skeleton and the previews under docs/screenshots.
Run from anywhere: python3 tools/art/build.py [--no-previews]"""
import argparse
import hashlib
import json
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sheet  # noqa: E402
import cats  # noqa: E402
import food  # noqa: E402
import foods  # noqa: E402
import records as records_  # noqa: E402
import theme  # noqa: E402
import themes  # noqa: E402
import ui  # noqa: E402


def write_json(resource, value):
    path = os.path.join(sheet.RESOURCES, resource + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(value, indent=1, sort_keys=False, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--no-previews", action="store_true")
    args = ap.parse_args()
    digest = hashlib.sha256()
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        theme.build()
        cats.draw_pictures()
        food.build()
        foods.build()
        themes.build()
        ui.build()
        sheet.run_jobs(pool)
        cats.previews()
        themes.previews()
        ui.build_splash()
        sheet.run_jobs(pool)
        if not args.no_previews:
            import previews
            previews.build(pool)
    pictures = {k: sheet.pictures[k] for k in sorted(sheet.pictures)}
    digest.update(write_json(cats.SKELETON, cats.skeleton()).encode())
    digest.update(write_json("Sprites/Cats/Cats", cats.records()).encode())
    for text in records_.write_all(write_json):
        digest.update(text.encode())
    digest.update(write_json("Sprites/Sprites", {"pictures": pictures}).encode())
    print("art digest", digest.hexdigest())


if __name__ == "__main__":
    main()
