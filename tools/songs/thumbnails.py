#!/usr/bin/env python3
"""Builds the thumbnail table "ThumbnailSongData" (Resources/Data/ThumbnailSongData.json) from the
built-in song documents and the covers in Resources/Sprites/Covers.

Every song gets exactly one record: its own cover when a cover carries its id, else a default
cover of its kind (cat songs "Vidovi", the others "Instrumental") chosen by the song's index.
Run from anywhere: python3 tools/songs/thumbnails.py [--check]"""

import argparse
import json
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RESOURCES = os.path.join(ROOT, "assets", "Resources")
COVERS = "Sprites/Covers"
TABLE = os.path.join(RESOURCES, "Data", "ThumbnailSongData.json")
DEFAULT_NAME = re.compile(r"^Default_(Vidovi|Instrumental)_(\d+)$")


def cover_names(folder):
    """The cover pictures of a folder: (song covers by name, cat defaults, instrumental defaults),
    each a list of resource paths in load order (names sorted; defaults by their number)."""
    songs, defaults = [], {"Vidovi": [], "Instrumental": []}
    for file in sorted(os.listdir(folder)):
        name, ext = os.path.splitext(file)
        if ext != ".png":
            continue
        match = DEFAULT_NAME.match(name)
        if match:
            defaults[match.group(1)].append((int(match.group(2)), f"{COVERS}/{name}"))
        else:
            songs.append(f"{COVERS}/{name}")
    return (songs, [path for _, path in sorted(defaults["Vidovi"])],
            [path for _, path in sorted(defaults["Instrumental"])])


def default_cover(song, vidovi, instrumental):
    """The default cover of a song without its own, or None when its kind has no default."""
    pool = vidovi if song.get("catSong", False) else instrumental
    if not pool:
        return None
    # Python's modulo is never negative, so a negative index still picks a cover of the list.
    return pool[int(song.get("index", 0)) % len(pool)]


def build_table(songs, song_covers, vidovi, instrumental):
    """The table's records for the songs, in their order. A song without a cover of its id and
    without a default of its kind gets no record (it shows the cell's own default picture)."""
    by_name = {}
    for path in song_covers:
        by_name.setdefault(path.rsplit("/", 1)[-1], path)
    records = []
    for song in songs:
        sid = song["id"]
        index = int(song.get("index", 0))
        picture = by_name.get(sid) or default_cover(song, vidovi, instrumental)
        if picture is None:
            print(f"thumbnails: no cover and no default for {sid}", file=sys.stderr)
            continue
        records.append({"id": sid, "index": index, "thumbnail": picture})
    return records


def shipped_songs(resources):
    """Every song the game ships a record of: the built-in list's tutorial, test and catalogue
    songs, then the songs the default song control adds."""
    with open(os.path.join(resources, "Json", "SongData_Config.json"), encoding="utf-8") as f:
        config = json.load(f)
    songs = config.get("tutorialSongs", []) + config.get("testSongs", []) + config.get("listSongs", [])
    control_path = os.path.join(resources, "Json", "SongControl.json")
    if os.path.exists(control_path):
        with open(control_path, encoding="utf-8") as f:
            songs += json.load(f).get("newSongs", [])
    seen, unique = set(), []
    for song in songs:
        if song["id"] not in seen:
            seen.add(song["id"])
            unique.append(song)
    return unique


def table_document(resources):
    song_covers, vidovi, instrumental = cover_names(os.path.join(resources, COVERS))
    return {
        "listThumbnailSongData": build_table(shipped_songs(resources), song_covers, vidovi, instrumental),
        "listThumbnailVidoviSongDataDefault": vidovi,
        "listThumbnailInstrumentalSongDataDefault": instrumental,
    }


def table_bytes(document):
    return (json.dumps(document, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def update_list_thumbnail_song_data(resources=RESOURCES, check=False):
    """Rebuilds the table; with check, only reports whether the committed one is up to date."""
    data = table_bytes(table_document(resources))
    path = os.path.join(resources, "Data", "ThumbnailSongData.json")
    if check:
        with open(path, "rb") as f:
            return f.read() == data
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when the committed table is out of date")
    args = parser.parse_args()
    if not update_list_thumbnail_song_data(check=args.check):
        raise SystemExit("ThumbnailSongData.json is out of date: run python3 tools/songs/thumbnails.py")


if __name__ == "__main__":
    main()
