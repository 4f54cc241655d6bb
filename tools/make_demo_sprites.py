#!/usr/bin/env python3
"""Writes the demonstration scene's sprites into assets/Resources/Sprites (standard library only)."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Sprites")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def paw(body, pad):
    """A round paw: a body disc with four toe pads and a palm pad, soft-edged."""
    size = 128
    c = size / 2

    def cover(x, y, cx, cy, r):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        return max(0.0, min(1.0, r - d + 0.5))

    def pixel(x, y):
        a = cover(x, y, c, c, 60)
        if a <= 0:
            return (0, 0, 0, 0)
        p = cover(x, y, c, c + 18, 22)
        for tx, ty in ((36, 52), (54, 38), (74, 38), (92, 52)):
            p = max(p, cover(x, y, tx, ty, 11))
        col = [round(body[i] * (1 - p) + pad[i] * p) for i in range(3)]
        return (col[0], col[1], col[2], round(255 * a))

    return size, size, pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "Square.png"), 32, 32, lambda x, y: (255, 255, 255, 255))
    write_png(os.path.join(OUT, "DemoPawLeft.png"), *paw((255, 170, 60), (255, 110, 140)))
    write_png(os.path.join(OUT, "DemoPawRight.png"), *paw((90, 170, 255), (255, 240, 250)))


if __name__ == "__main__":
    main()
