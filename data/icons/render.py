#!/usr/bin/env python3
"""Renders Quorvane's icon files from the pixel art in quorvane.xpm.

The 32 px art (quorvane.xpm) is the design; quorvane-16.xpm is the same design
redrawn for 16 px. This writes the hicolor PNGs (16 from the 16 px art, 32 as
is, 64/128/256 by whole-pixel enlargement, 22/24/48 by area averaging) and a
scalable SVG with one <rect> per run of equal pixels. The files are named
quorvane.png and quorvane.svg; installing renames them to the application id.
It also writes data/icons/quorvane.ico, the Windows program's icon: the 16,
24, 32, 48 and 256 px PNGs in one icon file.

  data/icons/render.py          rewrite data/icons/hicolor/
  data/icons/render.py --check  exit 1 if a file there differs from the art

Python 3 standard library only.
"""

import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "hicolor")
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
TRANSPARENT = (0, 0, 0, 0)


def read_xpm(path):
    """Returns the image in an XPM file as rows of (r, g, b, a) tuples."""
    with open(path, encoding="ascii") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    strings = re.findall(r'"([^"]*)"', text)
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + ncolors]:
        key, fields = line[:cpp], line[cpp:].split()
        value = fields[fields.index("c") + 1]
        if value.lower() == "none":
            palette[key] = TRANSPARENT
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            palette[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
        else:
            raise ValueError(f"{path}: colour {value!r} is not #RRGGBB or None")
    rows = strings[1 + ncolors:1 + ncolors + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        raise ValueError(f"{path}: expected {height} rows of {width} pixels")
    return [[palette[r[x * cpp:(x + 1) * cpp]] for x in range(width)] for r in rows]


def resample(art, size):
    """Scales square art to size x size by exact area averaging (alpha-weighted)."""
    n = len(art)
    out = []
    for oy in range(size):
        row = []
        for ox in range(size):
            acc = [0, 0, 0, 0]  # premultiplied r, g, b and alpha, in units of area
            # Output pixel covers [o*n, (o+1)*n) in source units scaled by size.
            for sy in range(oy * n // size, ((oy + 1) * n - 1) // size + 1):
                wy = min((oy + 1) * n, (sy + 1) * size) - max(oy * n, sy * size)
                for sx in range(ox * n // size, ((ox + 1) * n - 1) // size + 1):
                    wx = min((ox + 1) * n, (sx + 1) * size) - max(ox * n, sx * size)
                    r, g, b, a = art[sy][sx]
                    w = wx * wy * a
                    acc[0] += r * w
                    acc[1] += g * w
                    acc[2] += b * w
                    acc[3] += w
            if acc[3] == 0:
                row.append(TRANSPARENT)
            else:
                area = n * n
                row.append(tuple((c + acc[3] // 2) // acc[3] for c in acc[:3])
                           + ((acc[3] + area // 2) // area,))
        out.append(row)
    return out


def raw_scanlines(image):
    """Returns the PNG scanlines (filter type 0) of an RGBA image."""
    return b"".join(b"\0" + bytes(c for px in row for c in px) for row in image)


def png_bytes(image):
    """Encodes an RGBA image as a PNG file."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", len(image[0]), len(image), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw_scanlines(image), 9)) + chunk(b"IEND", b""))


def png_scanlines(data):
    """Returns the decompressed scanlines of a PNG written by png_bytes."""
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return zlib.decompress(idat)


def svg_text(art):
    """Returns an SVG drawing the art with one <rect> per horizontal run of a colour."""
    n = len(art)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{n}" height="{n}" '
        f'viewBox="0 0 {n} {n}" shape-rendering="crispEdges">',
        "<title>Quorvane</title>",
    ]
    for y, row in enumerate(art):
        x = 0
        while x < n:
            end = x
            while end < n and row[end] == row[x]:
                end += 1
            r, g, b, a = row[x]
            if a:
                lines.append(f'<rect x="{x}" y="{y}" width="{end - x}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x = end
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def ico_bytes(pngs):
    """An icon file holding the given (size, PNG bytes) images as they are."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries = b""
    for size, data in pngs:
        side = 0 if size == 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in pngs)


def outputs():
    """Yields (relative path, content bytes) for every file this script writes."""
    art = read_xpm(os.path.join(HERE, "quorvane.xpm"))
    art16 = read_xpm(os.path.join(HERE, "quorvane-16.xpm"))
    if len(art) != 32 or len(art16) != 16:
        raise ValueError("expected 32 px and 16 px art")
    pngs = {}
    for size in PNG_SIZES:
        image = art16 if size == 16 else resample(art, size)
        pngs[size] = png_bytes(image)
        yield f"{size}x{size}/apps/quorvane.png", pngs[size]
    yield "scalable/apps/quorvane.svg", svg_text(art).encode("ascii")
    yield "../quorvane.ico", ico_bytes([(size, pngs[size]) for size in (16, 24, 32, 48, 256)])


def same(path, content):
    """Tells whether the file at path holds content (PNGs compared by pixels)."""
    try:
        with open(path, "rb") as f:
            old = f.read()
    except FileNotFoundError:
        return False
    if path.endswith(".png"):
        try:
            return png_scanlines(old) == png_scanlines(content)
        except (zlib.error, struct.error):
            return False
    return old == content


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        sys.exit(__doc__)
    stale = []
    for rel, content in outputs():
        path = os.path.join(OUT, rel)
        if check:
            if not same(path, content):
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
        print(os.path.relpath(path))
    if stale:
        print("out of date (run data/icons/render.py):", *stale, sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
