#!/usr/bin/env python3
"""Renders the program's icon from tamblo.svg and writes it as tamblo.ico,
and the installer's, with the small sizes alone, as tamblo-setup.ico.

One image per size the window and the desktop ask for (16, 24, 32, 48, 64,
128 and 256 pixels square), each rendered from the drawing at its own size
(not scaled from another), as 32-bit colour with alpha plus the 1-bit mask
that older readers use. Renders through GdkPixbuf's SVG loader (Debian's
librsvg2-common); run it again after changing the drawing: the build only
reads the .ico it writes, and the desktop's PNGs come from the built icon.
"""

import pathlib
import struct

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

SIZES = [16, 24, 32, 48, 64, 128, 256]
# The installer's window and its file in Explorer: the header of the
# installer and of its uninstaller holds the icon uncompressed, twice.
SETUP_SIZES = [16, 24, 32, 48]
HERE = pathlib.Path(__file__).parent


def render(size):
    """Rows top to bottom of (r, g, b, a)."""
    loader = GdkPixbuf.PixbufLoader.new_with_type("svg")
    loader.set_size(size, size)
    loader.write((HERE / "tamblo.svg").read_bytes())
    loader.close()
    pixbuf = loader.get_pixbuf()
    if not pixbuf.get_has_alpha():
        pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
    data, stride, channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
    rows = []
    for y in range(size):
        row = data[y * stride:y * stride + size * channels]
        rows.append([tuple(row[x * channels:x * channels + 4]) for x in range(size)])
    return rows


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def bitmap(rows):
    """One icon image: header, 32-bit BGRA rows, 1-bit mask rows (set where clear), bottom row first."""
    size = len(rows)
    colour, mask = [], []
    for row in reversed(rows):
        colour.append(b"".join(struct.pack("<BBBB", b, g, r, a) for r, g, b, a in row))
        bits = bytearray((size + 7) // 8)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.append(padded(bytes(bits)))
    colour_data, mask_data = b"".join(colour), b"".join(mask)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour_data) + len(mask_data), 0, 0, 0, 0)
    return header + colour_data + mask_data


def ico(sizes):
    images = [bitmap(render(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        # A width or height of 256 is written as 0.
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    for name, sizes in (("tamblo.ico", SIZES), ("tamblo-setup.ico", SETUP_SIZES)):
        target = HERE / name
        target.write_bytes(ico(sizes))
        print(f"{target}: {', '.join(str(s) for s in sizes)} px")
