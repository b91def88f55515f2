#!/usr/bin/env python3
"""Draws the program's icon group and writes res/morvane.ico, and the same picture as PNG files in
the desktop's icon-theme sizes under res/icons/hicolor/.

The group holds nine images, as the version of the program on its first platform had: 48, 32 and
16 pixels square, each with 16 colours (4 bits per pixel), 256 colours (8 bits) and true colour
(24 bits), every one a device-independent bitmap with an AND mask. The picture is a framed
landscape (sky, sun, green hill), the kind of picture the program works on. Only the Python
standard library is used, and the output is the same byte for byte on every run.
"""
import math
import os
import struct
import zlib

# The platform's standard 16-colour palette, in index order.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
FRAME, SKY, SUN, HILL, HILL_LIGHT = 4, 14, 11, 2, 10


def region(u, v):
    """What lies at (u, v) of the unit square, v growing downwards; None outside the icon."""
    margin, radius = 0.04, 0.16
    cx = min(max(u, margin + radius), 1 - margin - radius)
    cy = min(max(v, margin + radius), 1 - margin - radius)
    if u < margin or v < margin or u > 1 - margin or v > 1 - margin or math.hypot(u - cx, v - cy) > radius:
        return None
    if (u < margin + 0.09 or v < margin + 0.09 or u > 1 - margin - 0.09 or v > 1 - margin - 0.09
            or math.hypot(u - cx, v - cy) > radius - 0.09):
        return FRAME
    if math.hypot(u - 0.68, v - 0.34) < 0.13:
        return SUN
    ridge = 0.62 + 0.12 * math.cos((u - 0.3) * 4.2)
    if v > ridge:
        return HILL_LIGHT if v < ridge + 0.06 else HILL
    return SKY


def true_colour(index, u, v):
    if index == SKY:  # a sky that lightens towards the horizon, which only true colour can show
        t = min(max((v - 0.13) / 0.6, 0.0), 1.0)
        return (int(40 + 140 * t), int(120 + 100 * t), 255)
    return VGA[index]


def sample(size, x, y):
    return region((x + 0.5) / size, (y + 0.5) / size), (x + 0.5) / size, (y + 0.5) / size


def palette8():
    # The 16 standard colours first, then a 6x6x6 colour cube, then greys up to 256 entries.
    colours = list(VGA)
    colours += [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    colours += [(8 + 10 * i, 8 + 10 * i, 8 + 10 * i) for i in range(256 - len(colours))]
    return colours


def nearest(palette, rgb):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))


def row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def dib(size, bpp):
    """One icon image: BITMAPINFOHEADER, palette, colour rows, AND-mask rows, both bottom-up."""
    palette = VGA if bpp == 4 else palette8() if bpp == 8 else []
    colour_rows, mask_rows = [], []
    for y in reversed(range(size)):
        bits, mask = [], []
        for x in range(size):
            index, u, v = sample(size, x, y)
            mask.append(1 if index is None else 0)
            if bpp == 24:
                b = (0, 0, 0) if index is None else true_colour(index, u, v)
                bits.append(bytes((b[2], b[1], b[0])))
            elif bpp == 8:
                bits.append(0 if index is None else nearest(palette, true_colour(index, u, v)))
            else:
                bits.append(0 if index is None else index)
        if bpp == 24:
            row = b"".join(bits)
        elif bpp == 8:
            row = bytes(bits)
        else:
            row = bytes((bits[i] << 4) | bits[i + 1] for i in range(0, size, 2))
        colour_rows.append(row.ljust(row_bytes(size * bpp), b"\0"))
        packed = bytes(sum(mask[i + k] << (7 - k) for k in range(8)) for i in range(0, size, 8))
        mask_rows.append(packed.ljust(row_bytes(size), b"\0"))
    pixels = b"".join(colour_rows) + b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, len(pixels), 0, 0,
                         len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + table + pixels


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, bpp, blob in images:
        colours = 16 if bpp == 4 else 0
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bpp, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return directory + entries + blobs


def png(size):
    rows = b""
    for y in range(size):
        rows += b"\0"
        for x in range(size):
            index, u, v = sample(size, x, y)
            rows += bytes((0, 0, 0, 0)) if index is None else bytes(true_colour(index, u, v) + (255,))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
    images = [(size, bpp, dib(size, bpp)) for bpp in (4, 8, 24) for size in (48, 32, 16)]
    with open(os.path.join(res, "morvane.ico"), "wb") as out:
        out.write(ico(images))
    # The sizes file managers and menus ask the hicolor theme for; the picture is drawn at each size
    # rather than scaled, so the small ones stay sharp.
    for size in (16, 24, 32, 48, 64, 128, 256):
        folder = os.path.join(res, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "morvane.png"), "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main()
