#!/usr/bin/env python3
"""Draws the program's icon and writes it as tamblo.ico.

A cardboard archive box seen from above and to the left, with a strap
around it and a label on its front, in the 16-colour palette, at 32x32 and
16x16. Each size is drawn from the same shapes, scaled, then outlined one
pixel wide so the small one stays crisp. Run it again after changing a
shape; the build only reads the .ico it writes.
"""

import pathlib
import struct

# The classic 16-colour palette, in its usual index order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, OLIVE, NAVY, SILVER, GRAY, YELLOW, BLUE, WHITE = 0, 1, 3, 4, 7, 8, 11, 12, 15

# Shapes on a 32-unit grid: (colour, polygon). Later shapes paint over earlier ones.
TOP = [(3, 10), (12, 3), (30, 3), (21, 10)]
FRONT = [(3, 10), (21, 10), (21, 30), (3, 30)]
SIDE = [(21, 10), (30, 3), (30, 23), (21, 30)]
SHAPES = [
    (YELLOW, TOP),
    (OLIVE, FRONT),
    (MAROON, SIDE),
    (BLUE, [(3, 14), (21, 14), (21, 18), (3, 18)]),         # strap across the front
    (NAVY, [(21, 14), (30, 7), (30, 11), (21, 18)]),        # and round the side
    (WHITE, [(6, 21), (18, 21), (18, 27), (6, 27)]),        # label
]
OUTLINES = [TOP, FRONT, SIDE]
LABEL_LINES = [((8, 23), (16, 23)), ((8, 25), (14, 25))]


def inside(polygon, x, y):
    """Even-odd test of the point against the polygon, edges inclusive."""
    hit = False
    n = len(polygon)
    for i in range(n):
        (x1, y1), (x2, y2) = polygon[i], polygon[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < cross:
                hit = not hit
    return hit


def line(pixels, size, a, b, colour):
    (x0, y0), (x1, y1) = a, b
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        if 0 <= x0 < size and 0 <= y0 < size:
            pixels[y0][x0] = colour
        if (x0, y0) == (x1, y1):
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def draw(size):
    """Rows top to bottom of palette indices, None where transparent."""
    k = (size - 1) / 31.0

    def scale(polygon):
        return [(round(x * k), round(y * k)) for x, y in polygon]

    pixels = [[None] * size for _ in range(size)]
    # First any touch paints (no gaps along the outlines), then pixel centres
    # decide where two shapes meet.
    for touching in (True, False):
        for colour, polygon in SHAPES:
            scaled = scale(polygon)
            for y in range(size):
                for x in range(size):
                    points = [(x + 0.5, y + 0.5)]
                    if touching:
                        points += [(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)]
                    if any(inside(scaled, px, py) for px, py in points):
                        pixels[y][x] = colour
    for polygon in OUTLINES:
        scaled = scale(polygon)
        for i in range(len(scaled)):
            line(pixels, size, scaled[i], scaled[(i + 1) % len(scaled)], BLACK)
    if size >= 32:
        for a, b in LABEL_LINES:
            line(pixels, size, scale([a])[0], scale([b])[0], GRAY)
    clear_outside(pixels)
    return pixels


def clear_outside(pixels):
    """Generous filling spills past the outline; whatever the outside reaches
    without crossing black goes back to transparent."""
    size = len(pixels)
    todo = [(x, y) for y in range(size) for x in range(size) if pixels[y][x] is None]
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= nx < size and 0 <= ny < size and pixels[ny][nx] not in (None, BLACK):
                pixels[ny][nx] = None
                todo.append((nx, ny))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def bitmap(pixels):
    """One icon image: header, palette, 4-bit colour rows, 1-bit mask rows."""
    size = len(pixels)
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bitmaps store the bottom row first
        nibbles = [0 if p is None else p for p in row]
        xor_rows.append(padded(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))))
        bits = bytearray((size + 7) // 8)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(padded(bytes(bits)))
    xor_data, and_data = b"".join(xor_rows), b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         len(xor_data) + len(and_data), 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + xor_data + and_data


def ico(sizes):
    images = [bitmap(draw(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    target = pathlib.Path(__file__).with_name("tamblo.ico")
    target.write_bytes(ico([32, 16]))
    for s in (32, 16):
        print("\n".join("".join("." if p is None else "0123456789abcdef"[p] for p in row)
                        for row in draw(s)))
        print()
