#!/usr/bin/env python3
"""Draws the shooter's pictures (ship, rock, bullet, sky) as PNG files and makes its two sounds as WAV files."""
import math
import struct
import wave
import zlib


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); writes an 8-bit RGBA PNG."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def ship(x, y):
    # A green arrow head pointing up, 16 x 16.
    inside = y >= 2 and abs(x - 7.5) <= (y - 2) * 0.55
    return (60, 220, 90, 255) if inside else (0, 0, 0, 0)


def rock(x, y):
    # A grey round rock with a darker rim, 16 x 16.
    d = math.hypot(x - 7.5, y - 7.5)
    if d > 7.5:
        return (0, 0, 0, 0)
    shade = 170 if d < 5.5 else 110
    return (shade, shade - 10, shade - 25, 255)


def bullet(x, y):
    return (255, 230, 60, 255)


def sky(x, y):
    # A dark blue sky with a few fixed stars, 64 x 64 (tiled).
    star = (x * 7 + y * 13) % 97 == 0
    return (230, 230, 255, 255) if star else (8, 10, 40 + y // 4, 255)


def write_tone(name, frequency, seconds, falling):
    rate = 22050
    count = int(rate * seconds)
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(count):
            f = frequency * (1 - 0.6 * i / count) if falling else frequency
            level = 6000 * (1 - i / count)
            frames += struct.pack("<h", int(level * math.sin(2 * math.pi * f * i / rate)))
        w.writeframes(bytes(frames))


write_png("ship.png", 16, 16, ship)
write_png("rock.png", 16, 16, rock)
write_png("bullet.png", 2, 6, bullet)
write_png("sky.png", 64, 64, sky)
write_tone("shoot.wav", 880, 0.12, False)
write_tone("boom.wav", 220, 0.4, True)
