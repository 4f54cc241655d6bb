#!/usr/bin/env python3
"""Writes the built-in translation tables from tools/translations/source/.

Each language becomes the text resource "Wexo Cat - Localization - <code>" (a JSON object of
key to text) in assets/Resources. English is the reference: every other language must have
exactly its keys, no empty text and the same {n} placeholders. The output is byte for byte the
same on every run; the last line printed is a digest of it. Every translation key an item record
names (the `localizedKey` of the shop's cats, foods and themes under assets/Resources/Data) must be
an English key.
"""

import collections
import hashlib
import json
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
OUT = ROOT / "assets" / "Resources"
PREFIX = "Wexo Cat - Localization - "
REFERENCE = "en"
PLACEHOLDER = re.compile(r"\{\d+\}")
# The item records whose entries name a translation key, and the field that holds it.
RECORDS = ("CharacterData", "FoodItemData", "ThemeItemData")
RECORD_KEY_FIELD = "localizedKey"


def load(path):
    with open(path, encoding="utf-8") as f:
        pairs = json.load(f, object_pairs_hook=lambda items: items)
    seen = set()
    for key, _ in pairs:
        if key in seen:
            raise SystemExit(f"{path.name}: key {key} twice")
        seen.add(key)
    return collections.OrderedDict(pairs)


def check(code, table, reference):
    problems = []
    for key in reference:
        if key not in table:
            problems.append(f"missing {key}")
            continue
        text = table[key]
        if not isinstance(text, str) or not text.strip():
            problems.append(f"empty {key}")
            continue
        if text != text.strip():
            problems.append(f"spaces around {key}")
        if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(reference[key])):
            problems.append(f"placeholders of {key} differ from English")
    for key in table:
        if key not in reference:
            problems.append(f"unknown key {key}")
    if problems:
        raise SystemExit(f"{code}: " + "; ".join(problems))


def record_keys():
    """(record file, item id, key) for every translation key an item record names."""
    found = []
    for name in RECORDS:
        path = OUT / "Data" / f"{name}.json"
        items = json.loads(path.read_text(encoding="utf-8"))["listItems"]
        for item in items:
            key = item.get(RECORD_KEY_FIELD, "")
            if key:
                found.append((name, item["id"], key))
    return found


def check_records(reference):
    missing = [f"{name} {id_}: {key}" for name, id_, key in record_keys() if key not in reference]
    if missing:
        raise SystemExit("item record keys without an English text: " + "; ".join(missing))


def main():
    languages = json.loads((HERE / "languages.json").read_text(encoding="utf-8"))
    reference = load(HERE / "source" / f"{REFERENCE}.json")
    check_records(reference)
    digest = hashlib.sha256()
    for entry in languages:
        code = entry["code"]
        table = load(HERE / "source" / f"{code}.json")
        check(code, table, reference)
        ordered = collections.OrderedDict((key, table[key]) for key in reference)
        data = (json.dumps(ordered, ensure_ascii=False, indent=2) + "\n").encode("utf-8")
        target = OUT / f"{PREFIX}{code}.json"
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
        digest.update(target.name.encode("utf-8") + b"\0" + data)
        print(f"{entry['language']:<20} {code:<8} {len(ordered)} keys")
    print(f"translations digest {digest.hexdigest()}")


if __name__ == "__main__":
    sys.exit(main())
