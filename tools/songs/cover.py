"""Generated song covers: a gradient, a cat face or a note, and one to three dots for the level.
PNG written with zlib and struct only."""

import hashlib
import struct
import zlib

SIZE = 128


def _png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _colors(key):
    h = hashlib.sha256(key.encode()).digest()
    top = (80 + h[0] % 150, 60 + h[1] % 150, 90 + h[2] % 150)
    bottom = (20 + h[3] % 90, 20 + h[4] % 90, 40 + h[5] % 110)
    return top, bottom


def _inside_cat(x, y):
    cx, cy, r = 64, 70, 34
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    for ex in (40, 88):  # ears: triangles above the head
        if 22 <= y <= 50 and abs(x - ex) <= (y - 22) * 0.6:
            return True
    return False


def _eye(x, y):
    return any((x - ex) ** 2 + (y - 66) ** 2 <= 25 for ex in (51, 77)) or (abs(x - 64) <= 3 and 76 <= y <= 80)


def _inside_note(x, y):
    if (x - 52) ** 2 / 1.6 + (y - 88) ** 2 <= 200:
        return True
    if 62 <= x <= 68 and 30 <= y <= 88:
        return True
    return 68 <= x <= 68 + (50 - y) * 0.8 and 30 <= y <= 50 and x <= 86


def _draw(key, kind, dots):
    top, bottom = _colors(key)
    light = tuple(min(255, c + 110) for c in top)
    dark = bottom
    rows = []
    for y in range(SIZE):
        t = y / (SIZE - 1)
        base = tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3))
        row = []
        for x in range(SIZE):
            c = base
            shape = _inside_cat(x, y) if kind == "Vidovi" else _inside_note(x, y)
            if shape:
                c = light
                if kind == "Vidovi" and _eye(x, y):
                    c = dark
            for d in range(dots):
                dx = 64 + (d - (dots - 1) / 2) * 14
                if (x - dx) ** 2 + (y - 116) ** 2 <= 16:
                    c = (255, 255, 255)
            row.extend(c)
        rows.append(row)
    return _png(SIZE, SIZE, rows)


def song_cover(song_id, name, kind, level):
    return _draw(song_id + name, kind, {"Easy": 1, "Medium": 2, "Hard": 3}.get(level, 1))


def default_cover(kind, index):
    return _draw(f"default-{kind}-{index}", kind, 0)
