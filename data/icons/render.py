#!/usr/bin/env python3
"""Renders Quorvane's icon files from its pixel art and its vector drawing.

The 32 px art (quorvane.xpm) is the design and the window's own icon;
quorvane-16.xpm is the same design redrawn for 16 px. DRAWING below is the
same design as vector shapes on the 32-unit grid. This writes the hicolor
PNGs (16 from the 16 px art, 32 as is, 64 by whole-pixel enlargement, 22/24/48
by area averaging, 128 and 256 rendered from the drawing) and the scalable SVG
of the drawing. The files are named quorvane.png and quorvane.svg; installing
renames them to the application id.
It also writes data/icons/quorvane.ico, the Windows program's icon: the 16,
24, 32, 48 and 256 px PNGs in one icon file.

  data/icons/render.py          rewrite data/icons/hicolor/
  data/icons/render.py --check  exit 1 if a file there differs from the art

Python 3 standard library only.
"""

import math
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "hicolor")
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
VECTOR_SIZES = (128, 256)  # rendered from DRAWING; the others from the pixel art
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


# The padlock as vector shapes on the pixel art's 32-unit grid, painted in
# order: the shackle (an outline stroke, then the metal inside it), the body
# (an outline, then the gold inside it), the window's sunken rim, the window,
# and its three six-armed asterisks. A colour is "#rrggbb" or a gradient:
# ("x" or "y", from, to, [(offset, "#rrggbb"), ...]) along that axis.
OUTLINE = "#1e2433"
METAL = ("x", 8, 23, [(0, "#eef2f6"), (0.55, "#aab4c2"), (1, "#6b7586")])
GOLD = ("y", 14, 29, [(0, "#fde08a"), (0.12, "#f2b632"), (0.8, "#f2b632"), (1, "#d89a1c")])
SHACKLE = (15.5, 9.5, 5.5, 14)  # centre x, centre y, radius, foot
STARS = [(8.5, 20.5), (15.5, 20.5), (22.5, 20.5)]
STAR_ARM, STAR_STROKE = 2.3, 1.15
DRAWING = [
    ("shackle", 4, OUTLINE),
    ("shackle", 2, METAL),
    ("rect", (2, 13, 29, 30), 2, OUTLINE),
    ("rect", (3, 14, 28, 29), 1, GOLD),
    ("rect", (4, 17, 27, 25), 0, "#fde08a"),
    ("rect", (4, 16, 27, 24), 0, "#a8700c"),
    ("rect", (5, 17, 26, 24), 0.5, "#1f3a68"),
] + [("star", centre, "#ffffff") for centre in STARS]


def star_arms(cx, cy):
    """The three strokes of a six-armed asterisk: upright and at 30 degrees each side."""
    dx, dy = STAR_ARM * math.cos(math.pi / 6), STAR_ARM * math.sin(math.pi / 6)
    return [((cx, cy - STAR_ARM), (cx, cy + STAR_ARM)),
            ((cx - dx, cy - dy), (cx + dx, cy + dy)),
            ((cx - dx, cy + dy), (cx + dx, cy - dy))]


def hex_rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def colour_at(paint, x, y):
    """The (r, g, b) of a colour or gradient at a point."""
    if isinstance(paint, str):
        return hex_rgb(paint)
    axis, start, end, stops = paint
    t = min(1.0, max(0.0, ((x if axis == "x" else y) - start) / (end - start)))
    for (o0, c0), (o1, c1) in zip(stops, stops[1:]):
        if t <= o1:
            f = 0.0 if o1 == o0 else (t - o0) / (o1 - o0)
            return tuple(a + (b - a) * f for a, b in zip(hex_rgb(c0), hex_rgb(c1)))
    return hex_rgb(stops[-1][1])


def segment_distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def shape_test(shape):
    """Returns (bounding box, inside(x, y)) of a shape of DRAWING."""
    kind = shape[0]
    if kind == "shackle":
        width = shape[1]
        cx, cy, r, foot = SHACKLE
        half = width / 2

        def inside(x, y):
            if y > foot:
                return False
            if y <= cy:
                return abs(math.hypot(x - cx, y - cy) - r) <= half
            return min(abs(x - (cx - r)), abs(x - (cx + r))) <= half
        return (cx - r - half, cy - r - half, cx + r + half, foot), inside
    if kind == "rect":
        (x0, y0, x1, y1), radius = shape[1], shape[2]

        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            dx = max(x0 + radius - x, 0, x - (x1 - radius))
            dy = max(y0 + radius - y, 0, y - (y1 - radius))
            return dx * dx + dy * dy <= radius * radius
        return (x0, y0, x1, y1), inside
    cx, cy = shape[1]
    arms = star_arms(cx, cy)
    reach = STAR_ARM + STAR_STROKE / 2

    def inside(x, y):
        return any(segment_distance(x, y, a, b) <= STAR_STROKE / 2 for a, b in arms)
    return (cx - reach, cy - reach, cx + reach, cy + reach), inside


def render_drawing(size, samples=4):
    """Renders DRAWING at size x size: each shape's coverage from samples x samples
    points a pixel, laid over what is below it."""
    scale = size / 32
    canvas = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]  # premultiplied
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for shape in DRAWING:
        (bx0, by0, bx1, by1), inside = shape_test(shape)
        paint = shape[-1]
        for py in range(max(0, int(by0 * scale)), min(size, int(math.ceil(by1 * scale)) + 1)):
            for px in range(max(0, int(bx0 * scale)), min(size, int(math.ceil(bx1 * scale)) + 1)):
                hits = sum(inside((px + ox) / scale, (py + oy) / scale)
                           for oy in offsets for ox in offsets)
                if not hits:
                    continue
                cover = hits / (samples * samples)
                r, g, b = colour_at(paint, (px + 0.5) / scale, (py + 0.5) / scale)
                cell = canvas[py][px]
                keep = 1 - cover
                cell[0] = r / 255 * cover + cell[0] * keep
                cell[1] = g / 255 * cover + cell[1] * keep
                cell[2] = b / 255 * cover + cell[2] * keep
                cell[3] = cover + cell[3] * keep
    image = []
    for row in canvas:
        out = []
        for r, g, b, a in row:
            if a <= 0:
                out.append(TRANSPARENT)
            else:
                out.append(tuple(min(255, round(c / a * 255)) for c in (r, g, b))
                           + (round(a * 255),))
        image.append(out)
    return image


def svg_paint(paint, name, defs):
    if isinstance(paint, str):
        return paint
    axis, start, end, stops = paint
    x1, y1, x2, y2 = (start, 0, end, 0) if axis == "x" else (0, start, 0, end)
    defs.append(f'<linearGradient id="{name}" gradientUnits="userSpaceOnUse" '
                f'x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
                + "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
                + "</linearGradient>")
    return f"url(#{name})"


def svg_text():
    """Returns the SVG of DRAWING."""
    defs, body = [], []
    cx, cy, r, foot = SHACKLE
    arch = f"M{cx - r} {foot}V{cy}A{r} {r} 0 0 1 {cx + r} {cy}V{foot}"
    for i, shape in enumerate(DRAWING):
        paint = svg_paint(shape[-1], f"paint{i}", defs)
        if shape[0] == "shackle":
            body.append(f'<path d="{arch}" fill="none" stroke="{paint}" '
                        f'stroke-width="{shape[1]}"/>')
        elif shape[0] == "rect":
            (x0, y0, x1, y1), radius = shape[1], shape[2]
            corner = f' rx="{radius}"' if radius else ""
            body.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}"'
                        f'{corner} fill="{paint}"/>')
        else:
            strokes = "".join(f"M{a[0]:.3f} {a[1]:.3f}L{b[0]:.3f} {b[1]:.3f}"
                              for a, b in star_arms(*shape[1]))
            body.append(f'<path d="{strokes}" fill="none" stroke="{paint}" '
                        f'stroke-width="{STAR_STROKE}" stroke-linecap="round"/>')
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">',
        "<title>Quorvane</title>",
        "<defs>", *defs, "</defs>", *body, "</svg>",
    ]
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
        if size == 16:
            image = art16
        elif size in VECTOR_SIZES:
            image = render_drawing(size)
        else:
            image = resample(art, size)
        pngs[size] = png_bytes(image)
        yield f"{size}x{size}/apps/quorvane.png", pngs[size]
    yield "scalable/apps/quorvane.svg", svg_text().encode("ascii")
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
