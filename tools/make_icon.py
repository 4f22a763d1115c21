#!/usr/bin/env python3
"""Draw the Orvane application icon and write it as a multi-size .ico file.

The picture is a small application window with a magnifying glass over its
lower-right corner; the lens shows the window enlarged behind it. Every size
is rasterised separately (not scaled down from the largest one) so the small
sizes can use thicker strokes and pixel-aligned edges and stay legible.

Each image is stored as a classic 32 bpp BGRA DIB with an AND mask rather
than as PNG, which keeps every entry readable by the plain icon loaders.
Only the standard library is used and no randomness is involved, so the
output is byte-for-byte identical on every run.

Usage: make_icon.py [OUTPUT]   (default: src/app/res/Orvane.ico)
"""

import math
import os
import struct
import sys

SIZES = (16, 24, 32, 48, 64, 72, 96, 128)

# Drawing happens on a 128-unit design grid that is scaled per size.
DESIGN = 128.0


def mix(c0, c1, t):
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def rgb(hexstr):
    return tuple(int(hexstr[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


FRAME = rgb("1B3358")
TITLE_TOP = rgb("4A8EF0")
TITLE_BOTTOM = rgb("2563D6")
CLIENT = rgb("F7F9FC")
CONTENT = rgb("C3CEDD")
CONTENT_ACCENT = rgb("8FB4EA")
BUTTON = rgb("E8F0FD")
CLOSE = rgb("F0705A")
RING_OUTER = rgb("1E2530")
RING_INNER = rgb("56606E")
HANDLE_DARK = rgb("262D38")
HANDLE_LIGHT = rgb("6E7887")
GLASS = rgb("BFE3FF")


class Layout:
    """Geometry for one icon size, in pixel units of that size."""

    def __init__(self, size):
        s = float(size)
        u = s / DESIGN
        self.size = size

        def px(design, minimum):
            return max(design * u, minimum)

        # Window rectangle: edges on whole pixels so the frame stays crisp.
        self.wx0 = float(math.floor(4 * u + 0.5))
        self.wy0 = float(math.floor(10 * u + 0.5))
        self.wx1 = float(math.floor(104 * u + 0.5))
        self.wy1 = float(math.floor(96 * u + 0.5))
        if size <= 16:
            self.wx0, self.wy0, self.wx1, self.wy1 = 0.0, 1.0, 14.0, 13.0
        self.frame = float(max(1, math.floor(3 * u + 0.5)))
        self.radius = px(7, 1.0)
        self.title = float(max(3, math.floor(17 * u + 0.5)))
        self.details = size >= 24      # title bar buttons
        self.content = size >= 32      # lines of text in the client area

        # Magnifying glass.
        self.cx = 80 * u if size > 16 else 9.5
        self.cy = 78 * u if size > 16 else 9.0
        self.lens = px(27, 4.4)
        self.ring = px(7, 1.6)
        self.zoom = 1.5
        self.hx = px(121, 0) if size > 16 else 15.4
        self.hy = px(121, 0) if size > 16 else 15.4
        self.handle = px(13, 3.0)


def rounded_rect_inside(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    dx = max(x0 + r - x, 0.0, x - (x1 - r))
    dy = max(y0 + r - y, 0.0, y - (y1 - r))
    return dx * dx + dy * dy <= r * r


def window_color(L, x, y):
    """Straight RGB of the window drawing at (x, y), or None outside it."""
    if not rounded_rect_inside(x, y, L.wx0, L.wy0, L.wx1, L.wy1, L.radius):
        return None
    f = L.frame
    ix0, iy0, ix1, iy1 = L.wx0 + f, L.wy0 + f, L.wx1 - f, L.wy1 - f
    if x < ix0 or x > ix1 or y < iy0 or y > iy1:
        return FRAME
    title_bottom = iy0 + L.title - f
    if y < title_bottom:
        if L.details:
            # Caption buttons at the right end of the title bar, on whole
            # pixels so they stay distinct at the small sizes.
            band = title_bottom - iy0
            bs = max(1.0, math.floor(band * 0.5 + 0.5))
            gap = max(1.0, math.floor(bs * 0.55 + 0.5))
            by0 = iy0 + math.floor((band - bs) * 0.5 + 0.5)
            count = 3 if L.size >= 48 else 1
            for i, col in enumerate((CLOSE, BUTTON, BUTTON)[:count]):
                bx1 = ix1 - gap - i * (bs + gap)
                if bx1 - bs <= x < bx1 and by0 <= y < by0 + bs:
                    return col
        return mix(TITLE_TOP, TITLE_BOTTOM, (y - iy0) / (title_bottom - iy0))
    if y < title_bottom + f:
        return FRAME
    if L.content:
        # A few lines of "text" in the client area.
        u = L.size / DESIGN
        line_h = max(1.0, math.floor(5.0 * u + 0.5))
        left = math.floor(ix0 + 7 * u + 0.5)
        # Whole-pixel pitch keeps the gaps between lines even.
        pitch = max(2.0, math.floor(12.0 * u + 0.5))
        first = math.floor(33.0 * u + 0.5)
        rows = ((62, CONTENT_ACCENT), (84, CONTENT), (74, CONTENT),
                (88, CONTENT), (58, CONTENT))
        for i, (right, col) in enumerate(rows):
            ty = first + i * pitch
            rx = math.floor(min(right * u, ix1 - 4 * u) + 0.5)
            if ty <= y < ty + line_h and left <= x < rx:
                return col
    return CLIENT


def over(dst, col, a):
    """Composite straight colour `col` with alpha `a` over premultiplied dst."""
    r, g, b, da = dst
    k = 1.0 - a
    return (col[0] * a + r * k, col[1] * a + g * k, col[2] * a + b * k, a + da * k)


def sample(L, x, y):
    """Premultiplied RGBA of the whole picture at one sample point."""
    px = (0.0, 0.0, 0.0, 0.0)
    c = window_color(L, x, y)
    if c is not None:
        px = over(px, c, 1.0)

    dx, dy = x - L.cx, y - L.cy
    d = math.sqrt(dx * dx + dy * dy)

    # Handle: a capsule from just inside the ring out to the lower right.
    ax, ay = L.hx - L.cx, L.hy - L.cy
    alen = math.sqrt(ax * ax + ay * ay)
    ux, uy = ax / alen, ay / alen
    t = dx * ux + dy * uy
    start = L.lens - L.ring * 0.5
    if t > start - L.handle:
        tc = min(max(t, start), alen - L.handle * 0.5)
        ex, ey = dx - ux * tc, dy - uy * tc
        hw = L.handle * 0.5
        if ex * ex + ey * ey <= hw * hw:
            # Lighter stripe off-centre gives the handle a rounded look.
            across = (dx * -uy + dy * ux) / hw
            shade = 1.0 - abs(across + 0.35) / 1.35
            px = over(px, mix(HANDLE_DARK, HANDLE_LIGHT, shade * 1.1), 1.0)

    inner = L.lens - L.ring
    if d <= inner:
        # Glass: the window seen enlarged about the lens centre, lightly tinted.
        mx, my = L.cx + dx / L.zoom, L.cy + dy / L.zoom
        m = window_color(L, mx, my)
        if m is not None:
            px = (m[0], m[1], m[2], 1.0)
        else:
            px = (0.0, 0.0, 0.0, 0.0)
        px = over(px, GLASS, 0.30)
        # Specular highlight: a soft arc along the upper-left of the rim.
        if d > 0.0:
            facing = -(dx + dy) / (d * math.sqrt(2.0))
            band = 1.0 - abs(d / inner - 0.76) / 0.12
            if facing > 0.55 and band > 0.0:
                px = over(px, (1.0, 1.0, 1.0), 0.75 * min(1.0, band * 2.0)
                          * min(1.0, (facing - 0.55) * 4.0))
    elif d <= L.lens:
        t = (d - inner) / L.ring
        # Bevel: lighter on the inside edge of the rim, dark outside.
        px = over(px, mix(RING_INNER, RING_OUTER, t * 1.6), 1.0)
    return px


def render(size, ss):
    """Return rows (top to bottom) of straight RGBA byte tuples."""
    L = Layout(size)
    n = ss * ss
    offs = [(i + 0.5) / ss for i in range(ss)]
    rows = []
    for py in range(size):
        row = []
        for px_ in range(size):
            r = g = b = a = 0.0
            for oy in offs:
                for ox in offs:
                    sr, sg, sb, sa = sample(L, px_ + ox, py + oy)
                    r += sr
                    g += sg
                    b += sb
                    a += sa
            a /= n
            if a <= 0.0:
                row.append((0, 0, 0, 0))
                continue
            alpha = int(a * 255.0 + 0.5)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue

            def chan(v):
                v = v / n / a
                return max(0, min(255, int(v * 255.0 + 0.5)))

            row.append((chan(r), chan(g), chan(b), alpha))
        rows.append(row)
    return rows


def dib_entry(size, rows):
    """A BITMAPINFOHEADER, bottom-up BGRA pixels and the 1 bpp AND mask."""
    mask_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    header = struct.pack(
        "<IiiHHIIiiII",
        40,             # biSize
        size,           # biWidth
        size * 2,       # biHeight: colour image plus mask
        1,              # biPlanes
        32,             # biBitCount
        0,              # biCompression = BI_RGB
        len(xor) + len(mask),
        0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def build_ico():
    images = []
    for size in SIZES:
        # Denser sampling where each pixel matters most.
        ss = 8 if size <= 32 else 6 if size <= 72 else 5
        images.append((size, dib_entry(size, render(size, ss))))

    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = size if size < 256 else 0
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = argv[1] if len(argv) > 1 else os.path.join(root, "src", "app", "res", "Orvane.ico")
    data = build_ico()
    tmp = target + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, target)
    print("wrote %s (%d bytes)" % (target, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
