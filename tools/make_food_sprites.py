#!/usr/bin/env python3
"""Draws the built-in food pictures of the track (plain and heavy notes per lane colour, the
end-of-song bar) as small PNGs under assets/Resources/Sprites/Food."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "Resources", "Sprites", "Food")


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def food(fill, rim, heavy):
    size = 64

    def pixel(x, y):
        cx, cy = x - 31.5, y - 31.5
        d = (cx * cx + cy * cy) ** 0.5
        if d > 30:
            return (0, 0, 0, 0)
        if d > 26 or (heavy and 12 < d < 16):
            return rim + (255,)
        shine = 40 if (cx + 10) ** 2 + (cy + 10) ** 2 < 40 else 0
        return tuple(min(255, c + shine) for c in fill) + (255,)

    return size, size, pixel


def bar():
    def pixel(x, y):
        return (255, 230, 120, 255) if 2 <= y < 14 else (0, 0, 0, 0)

    return 256, 16, pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    brown, brownRim = (176, 112, 64), (96, 56, 24)
    pink, pinkRim = (240, 140, 180), (160, 60, 100)
    pictures = {
        "ShortBrown": food(brown, brownRim, False),
        "ShortPink": food(pink, pinkRim, False),
        "HeavyBrown": food(brown, brownRim, True),
        "HeavyPink": food(pink, pinkRim, True),
        "EndSongBar": bar(),
    }
    for name, (w, h, pixel) in pictures.items():
        png(os.path.join(OUT, name + ".png"), w, h, pixel)


if __name__ == "__main__":
    main()
