#!/usr/bin/env python3
"""Draws the demo game's loading pictures (a panel and the two progress bar pictures) as PNG files."""
import struct
import zlib


def write_png(name, width, height, pixel, alpha=False):
    """pixel(x, y) -> (r, g, b), or (r, g, b, a) with alpha; writes an 8-bit RGB or RGBA PNG."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)))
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


def ball(phase):
    """A 16 x 16 ball; the pixels around it are transparent, with the ball's edge colour so that filtering
    does not bleed another colour in."""
    def pixel(x, y):
        dx, dy = x - 7.5, y - 7.5
        if dx * dx + dy * dy > 56:
            return (220, 60, 40, 0)
        light = max(0, 1 - ((dx + 3) ** 2 + (dy + 3) ** 2) / 60)
        stripe = (x + y + phase * 4) % 8 < 4
        base = (220, 60, 40) if stripe else (240, 200, 40)
        return tuple(min(255, int(c + (255 - c) * light)) for c in base) + (255,)
    return pixel


def grass(x, y):
    # A 32 x 32 tile of grass with a faint checker, so that scrolling views can be seen.
    shade = 24 if (x // 16 + y // 16) % 2 else 0
    blade = 20 if (x * 7 + y * 3) % 11 == 0 else 0
    return (40 + blade, 120 + shade + blade, 50)


def bricks(x, y):
    # A 16 x 16 brick for the walls around the field.
    mortar = y % 8 == 7 or (x + (4 if y // 8 else 0)) % 16 == 15
    return (200, 200, 190) if mortar else (150 + (x * 5 + y * 3) % 20, 60, 40)


write_png("ball1.png", 16, 16, ball(0), alpha=True)
write_png("ball2.png", 16, 16, ball(1), alpha=True)
write_png("grass.png", 32, 32, grass)
write_png("bricks.png", 16, 16, bricks)
