#!/usr/bin/env python3
"""Tests of the thumbnail table build. Run: python3 -m unittest discover -s tools/songs -p 'test_*.py'"""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import thumbnails  # noqa: E402

CAT = ["Sprites/Covers/Default_Vidovi_0", "Sprites/Covers/Default_Vidovi_1"]
INSTRUMENTAL = ["Sprites/Covers/Default_Instrumental_0", "Sprites/Covers/Default_Instrumental_1",
                "Sprites/Covers/Default_Instrumental_2"]


def song(sid, index, cat=True):
    return {"id": sid, "index": index, "catSong": cat}


class BuildTable(unittest.TestCase):
    def test_a_song_with_its_own_cover_takes_it_and_keeps_its_index(self):
        records = thumbnails.build_table([song("a", 7)], ["Sprites/Covers/a", "Sprites/Covers/b"], CAT, INSTRUMENTAL)
        self.assertEqual(records, [{"id": "a", "index": 7, "thumbnail": "Sprites/Covers/a"}])

    def test_the_first_cover_of_a_name_wins(self):
        records = thumbnails.build_table([song("a", 0)], ["Sprites/Covers/a", "Other/a"], CAT, INSTRUMENTAL)
        self.assertEqual(records[0]["thumbnail"], "Sprites/Covers/a")

    def test_songs_without_a_cover_take_a_default_of_their_kind_by_index(self):
        cases = [  # (index, cat song, expected default)
            (0, True, CAT[0]), (1, True, CAT[1]), (2, True, CAT[0]), (5, True, CAT[1]),
            (0, False, INSTRUMENTAL[0]), (4, False, INSTRUMENTAL[1]), (5, False, INSTRUMENTAL[2]),
        ]
        for index, cat, expected in cases:
            with self.subTest(index=index, cat=cat):
                records = thumbnails.build_table([song("x", index, cat)], [], CAT, INSTRUMENTAL)
                self.assertEqual(records, [{"id": "x", "index": index, "thumbnail": expected}])

    def test_a_negative_index_still_picks_a_default_of_the_list(self):
        for index, expected in ((-1, INSTRUMENTAL[2]), (-3, INSTRUMENTAL[0]), (-4, INSTRUMENTAL[2])):
            with self.subTest(index=index):
                records = thumbnails.build_table([song("x", index, False)], [], CAT, INSTRUMENTAL)
                self.assertEqual(records[0]["thumbnail"], expected)
                self.assertEqual(records[0]["index"], index)

    def test_an_empty_default_list_gives_no_record_and_spares_the_other_songs(self):
        songs = [song("lost", 3, cat=True), song("own", 1, cat=True), song("tune", 2, cat=False)]
        records = thumbnails.build_table(songs, ["Sprites/Covers/own"], [], INSTRUMENTAL)
        self.assertEqual([r["id"] for r in records], ["own", "tune"])
        self.assertEqual(thumbnails.build_table([song("x", 0)], [], [], []), [])

    def test_each_song_gets_exactly_one_record_in_list_order(self):
        songs = [song("c", 2), song("a", 0, cat=False), song("b", 1)]
        records = thumbnails.build_table(songs, ["Sprites/Covers/a"], CAT, INSTRUMENTAL)
        self.assertEqual([r["id"] for r in records], ["c", "a", "b"])


class Folders(unittest.TestCase):
    def test_covers_are_split_into_song_covers_and_numbered_defaults(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("b", "a", "Default_Vidovi_10", "Default_Vidovi_2", "Default_Instrumental_0", "notes"):
                open(os.path.join(folder, name + (".txt" if name == "notes" else ".png")), "wb").close()
            songs, cat, instrumental = thumbnails.cover_names(folder)
        self.assertEqual(songs, ["Sprites/Covers/a", "Sprites/Covers/b"])
        self.assertEqual(cat, ["Sprites/Covers/Default_Vidovi_2", "Sprites/Covers/Default_Vidovi_10"])
        self.assertEqual(instrumental, ["Sprites/Covers/Default_Instrumental_0"])

    def test_the_table_covers_every_shipped_song_once(self):
        with tempfile.TemporaryDirectory() as resources:
            os.makedirs(os.path.join(resources, "Json"))
            os.makedirs(os.path.join(resources, "Sprites", "Covers"))
            with open(os.path.join(resources, "Json", "SongData_Config.json"), "w") as f:
                json.dump({"tutorialSongs": [song("t", 0)], "listSongs": [song("t", 0), song("a", 0, False)]}, f)
            with open(os.path.join(resources, "Json", "SongControl.json"), "w") as f:
                json.dump({"newSongs": [song("n", 1)]}, f)
            for name in ("t", "Default_Vidovi_0", "Default_Instrumental_0"):
                open(os.path.join(resources, "Sprites", "Covers", name + ".png"), "wb").close()
            self.assertTrue(thumbnails.update_list_thumbnail_song_data(resources))
            self.assertTrue(thumbnails.update_list_thumbnail_song_data(resources, check=True))
            with open(os.path.join(resources, "Data", "ThumbnailSongData.json")) as f:
                table = json.load(f)
        self.assertEqual([(r["id"], r["thumbnail"]) for r in table["listThumbnailSongData"]],
                         [("t", "Sprites/Covers/t"), ("a", "Sprites/Covers/Default_Instrumental_0"),
                          ("n", "Sprites/Covers/Default_Vidovi_0")])
        self.assertEqual(table["listThumbnailVidoviSongDataDefault"], ["Sprites/Covers/Default_Vidovi_0"])

    def test_the_committed_table_is_up_to_date(self):
        self.assertTrue(thumbnails.update_list_thumbnail_song_data(check=True),
                        "run python3 tools/songs/thumbnails.py")


if __name__ == "__main__":
    unittest.main()
