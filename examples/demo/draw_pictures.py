#!/usr/bin/env python3
"""Draws the demo game's loading pictures (a panel and the two progress bar pictures) as PNG files."""
import struct
import zlib


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b); writes an 8-bit RGB PNG."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def panel(x, y):
    # A dark blue panel, lighter towards the top, with a one-pixel frame and a groove for the bar.
    if x in (0, 331) or y in (0, 91):
        return (200, 210, 230)
    # The bar sits 24 pixels from each side and 32 from the bottom, 16 pixels high.
    if 22 <= x <= 309 and 58 <= y <= 77 and (y in (58, 77) or x in (22, 309)):
        return (140, 160, 200)
    shade = 90 - y // 2
    return (shade // 3, shade // 2, shade)


def back_bar(x, y):
    return (40, 40, 48) if 0 < y < 15 else (120, 120, 130)


def front_bar(x, y):
    return (60 + y * 8, 200 - y * 4, 90) if 0 < y < 15 else (230, 240, 200)


write_png("loading.png", 332, 92, panel)
write_png("bar_back.png", 289, 16, back_bar)
write_png("bar_front.png", 289, 16, front_bar)
