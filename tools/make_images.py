#!/usr/bin/python3
"""Draws every image of the game into assets/images (and the house ad).

Run with Debian's Python (python3-pil, python3-numpy):

    /usr/bin/python3 tools/make_images.py [NAME ...]

With names (of the image table, or "icon", "house_ad") it writes only those.

Sizes and frame counts come from src/runtime/image_table.cpp, so the table and
the files cannot drift apart. Every image is drawn at four times its size and
scaled down, which gives clean anti-aliased edges and text. Glyphs are baked
from the DejaVu fonts of fonts-dejavu-core (free licence, see
/usr/share/doc/fonts-dejavu-core/copyright).
"""

import io
import math
import re
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = Path(__file__).resolve().parent.parent
IMAGES = ROOT / "assets" / "images"
ADS = ROOT / "assets" / "ads"
FONTS = Path("/usr/share/fonts/truetype/dejavu")
SS = 4  # supersampling factor

# The machine's colours.
NAVY_DEEP = (6, 10, 34)
NAVY = (14, 26, 84)
NAVY_LIGHT = (40, 64, 160)
GOLD = (255, 198, 40)
GOLD_LIGHT = (255, 238, 150)
GOLD_DARK = (150, 96, 8)
RED = (210, 20, 28)
RED_DARK = (110, 0, 8)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


# ---------------------------------------------------------------- the table


def read_table():
    """Name -> (frames, width, height), parsed from the C++ image table."""
    text = (ROOT / "src" / "runtime" / "image_table.cpp").read_text()
    table = {}
    # An entry may end with its residency (Residency::Screen, ...) and more.
    for name, frames, w, h in re.findall(
            r'\{"(\w+)",\s*(\d+),\s*(\d+),\s*(\d+)(?:,\s*[\w:]+)*\}', text):
        table[name] = (int(frames), int(w), int(h))
    for family, var in (("cell", "cell_names"), ("ball", "ball_names")):
        m = re.search(r"for \(const auto& name : %s\) table.push_back\(\{name, (\d+), (\d+), (\d+)"
                      r"(?:, [\w:]+)*\}\)" % var, text)
        if not m:
            sys.exit("image table: no %s family" % family)
        for k in range(1, 81):
            table["%s%d" % (family, k)] = tuple(int(v) for v in m.groups())
    return table


def read_layout():
    """The plain numeric constants of src/game/layout.hpp (name -> value), for
    the art that must line up with where the game draws."""
    values = {}
    text = (ROOT / "src" / "game" / "layout.hpp").read_text()
    for decl in re.findall(r"constexpr double ([^;]+);", text):
        for part in decl.split(","):
            m = re.match(r"\s*(\w+)\s*=\s*([\d.]+)\s*$", part)
            if m:
                values[m.group(1)] = float(m.group(2))
    return values


LAYOUT = read_layout()


# ---------------------------------------------------------------- helpers

_fonts = {}


def font(size, face="DejaVuSans-Bold.ttf"):
    key = (face, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(str(FONTS / face), size)
    return _fonts[key]


BOLD = "DejaVuSans-Bold.ttf"
COND = "DejaVuSansCondensed-Bold.ttf"
SERIF = "DejaVuSerif-Bold.ttf"
LABEL_SIZE = 15  # the game's labels (font 5: DejaVu Sans Condensed Bold, 15 px)


class Big:
    """A supersampled RGBA canvas of a final size w x h."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.im = Image.new("RGBA", (w * SS, h * SS), fill)

    def s(self, v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def draw(self):
        return ImageDraw.Draw(self.im)

    def paste(self, layer, x=0, y=0):
        self.im.alpha_composite(layer, (int(x * SS), int(y * SS)))

    def final(self):
        return self.im.resize((self.w, self.h), Image.LANCZOS)


def mask_rounded(w, h, x0, y0, x1, y1, r):
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).rounded_rectangle([x0, y0, x1, y1], radius=r, fill=255)
    return m


def mask_ellipse(w, h, box):
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).ellipse(box, fill=255)
    return m


def mask_polygon(w, h, points):
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).polygon(points, fill=255)
    return m


def gradient(w, h, stops, vertical=True):
    """An RGBA image with a linear gradient through (position, colour) stops."""
    n = h if vertical else w
    t = np.linspace(0.0, 1.0, n)
    pos = [p for p, _ in stops]
    cols = np.array([c if len(c) == 4 else tuple(c) + (255,) for _, c in stops], dtype=float)
    line = np.stack([np.interp(t, pos, cols[:, i]) for i in range(4)], axis=1)
    if vertical:
        arr = np.repeat(line[:, None, :], w, axis=1)
    else:
        arr = np.repeat(line[None, :, :], h, axis=0)
    return Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")


def radial(w, h, cx, cy, r, inner, outer):
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    d = np.clip(np.hypot(xx - cx, yy - cy) / r, 0, 1)[..., None]
    a = np.array(inner if len(inner) == 4 else tuple(inner) + (255,), dtype=float)
    b = np.array(outer if len(outer) == 4 else tuple(outer) + (255,), dtype=float)
    arr = a * (1 - d) + b * d
    return Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")


def fill_masked(canvas, source, mask):
    """Composites `source` (same size as canvas) through `mask` onto canvas."""
    layer = source.copy()
    alpha = np.array(layer.getchannel("A"), dtype=float) * (np.array(mask, dtype=float) / 255.0)
    layer.putalpha(Image.fromarray(alpha.astype(np.uint8), "L"))
    canvas.alpha_composite(layer)


def solid(w, h, colour):
    c = colour if len(colour) == 4 else tuple(colour) + (255,)
    return Image.new("RGBA", (w, h), c)


def shade(colour, k):
    """k < 1 darkens, k > 1 lightens towards white."""
    if k <= 1:
        return tuple(int(c * k) for c in colour[:3])
    t = min(k - 1, 1)
    return tuple(int(c + (255 - c) * t) for c in colour[:3])


def text(canvas, xy, s, size, fill, face=BOLD, stroke=0, stroke_fill=BLACK, anchor="mm",
         shadow=None, spacing=0):
    """Draws text on a supersampled PIL image; xy and sizes in final units."""
    d = ImageDraw.Draw(canvas)
    f = font(int(size * SS), face)
    x, y = xy[0] * SS, xy[1] * SS
    if shadow:
        dx, dy, col = shadow
        d.multiline_text((x + dx * SS, y + dy * SS), s, font=f, fill=col, anchor=anchor,
                         stroke_width=int(stroke * SS), stroke_fill=col, align="center",
                         spacing=spacing * SS)
    d.multiline_text((x, y), s, font=f, fill=fill, anchor=anchor, stroke_width=int(stroke * SS),
                     stroke_fill=stroke_fill, align="center", spacing=spacing * SS)


def text_layer(w, h, xy, s, size, fill, face=BOLD, stroke=0, stroke_fill=BLACK):
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    text(layer, xy, s, size, fill, face=face, stroke=stroke, stroke_fill=stroke_fill)
    return layer


def gradient_text(canvas, xy, s, size, stops, face=BOLD, stroke=0, stroke_fill=BLACK):
    """Text filled with a vertical gradient spanning its own height."""
    w, h = canvas.size
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).multiline_text((xy[0] * SS, xy[1] * SS), s, font=font(int(size * SS), face),
                                     fill=255, anchor="mm", align="center")
    if stroke:
        text(canvas, xy, s, size, stroke_fill, face=face, stroke=stroke, stroke_fill=stroke_fill)
    bbox = m.getbbox()
    if not bbox:
        return
    g = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    gh = bbox[3] - bbox[1]
    g.paste(gradient(w, gh, stops), (0, bbox[1]))
    fill_masked(canvas, g, m)


def glow(layer, radius, colour, strength=1.0):
    """A soft halo of `colour` around the opaque parts of `layer`."""
    a = layer.getchannel("A").filter(ImageFilter.GaussianBlur(radius))
    arr = np.array(a, dtype=float) * strength
    halo = solid(layer.width, layer.height, colour)
    halo.putalpha(Image.fromarray(arr.clip(0, 255).astype(np.uint8), "L"))
    return halo


def sphere(d, colour, light=(0.35, 0.3), shine=0.9, ambient=0.28, diffuse=0.85):
    """A glossy ball of diameter d (supersampled units) in `colour`."""
    yy, xx = np.mgrid[0:d, 0:d].astype(float)
    r = d / 2.0
    nx, ny = (xx + 0.5 - r) / r, (yy + 0.5 - r) / r
    rr = nx * nx + ny * ny
    inside = rr <= 1.0
    nz = np.sqrt(np.clip(1 - rr, 0, 1))
    lx, ly, lz = -0.45, -0.55, 0.7
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    diff = np.clip((nx * lx + ny * ly + nz * lz) / ln, 0, 1)
    base = np.array(colour[:3], dtype=float)
    col = base[None, None, :] * (ambient + diffuse * diff[..., None])
    # Specular spot, and a faint rim light at the bottom right.
    hx, hy = nx + light[0] * 1.2, ny + light[1] * 1.4
    s = np.exp(-(hx * hx + hy * hy) / 0.06) * shine
    col = col + (255 - col) * s[..., None]
    rim = np.clip((nx * 0.5 + ny * 0.7) - 0.55, 0, 1) * 1.2
    col = col + (255 - col) * (rim * 0.25)[..., None]
    # Anti-aliased edge.
    edge = np.clip((1.0 - np.sqrt(rr)) * r / 1.5, 0, 1)
    alpha = np.where(inside, edge, 0) * 255
    arr = np.dstack([col.clip(0, 255), alpha])
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def star_points(cx, cy, r_out, r_in, n, rot=0.0):
    pts = []
    for i in range(2 * n):
        a = rot + math.pi * i / n - math.pi / 2
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle(canvas, cx, cy, size, colour=(255, 255, 230), alpha=255):
    """A four-pointed glint centred at (cx, cy), final units."""
    w, h = canvas.size
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    c = tuple(colour) + (alpha,)
    x, y, s = cx * SS, cy * SS, size * SS
    t = s * 0.18
    d.polygon([(x, y - s), (x + t, y - t), (x + s, y), (x + t, y + t), (x, y + s), (x - t, y + t),
               (x - s, y), (x - t, y - t)], fill=c)
    d.ellipse([x - t * 1.6, y - t * 1.6, x + t * 1.6, y + t * 1.6], fill=c)
    canvas.alpha_composite(glow(layer, s * 0.35, colour, 0.8))
    canvas.alpha_composite(layer)


def bevel_panel(w, h, box, r, top, bottom, border, border_w=1.5, gloss=0.35, inner=None):
    """A rounded panel with a vertical gradient, a border and a top gloss, as a
    supersampled layer of size w x h (already scaled)."""
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    x0, y0, x1, y1 = box
    bw = border_w * SS
    outer = mask_rounded(w, h, x0, y0, x1, y1, r)
    fill_masked(layer, solid(w, h, border), outer)
    body = mask_rounded(w, h, x0 + bw, y0 + bw, x1 - bw, y1 - bw, max(r - bw, 1))
    fill_masked(layer, gradient_box(w, h, y0 + bw, y1 - bw, top, bottom), body)
    if inner:
        ib = mask_rounded(w, h, x0 + bw * 2, y0 + bw * 2, x1 - bw * 2, y1 - bw * 2,
                          max(r - bw * 2, 1))
        ring = np.array(body, dtype=float) - np.array(ib, dtype=float)
        fill_masked(layer, solid(w, h, inner),
                    Image.fromarray(ring.clip(0, 255).astype(np.uint8), "L"))
    if gloss:
        gy1 = y0 + (y1 - y0) * 0.48
        gm = mask_rounded(w, h, x0 + bw * 2, y0 + bw * 2, x1 - bw * 2, gy1,
                          max(r - bw * 2, 1))
        g = gradient_box(w, h, y0 + bw * 2, gy1, (255, 255, 255, int(255 * gloss)),
                         (255, 255, 255, int(255 * gloss * 0.15)))
        fill_masked(layer, g, gm)
    return layer


def gradient_box(w, h, y0, y1, top, bottom):
    """A full-size gradient whose ramp runs from y0 to y1 (clamped outside)."""
    y0, y1 = int(y0), max(int(y1), int(y0) + 1)
    top = top if len(top) == 4 else tuple(top) + (255,)
    bottom = bottom if len(bottom) == 4 else tuple(bottom) + (255,)
    t = np.clip((np.arange(h) - y0) / (y1 - y0), 0, 1)
    cols = np.array([top, bottom], dtype=float)
    line = cols[0][None, :] * (1 - t[:, None]) + cols[1][None, :] * t[:, None]
    arr = np.repeat(line[:, None, :], w, axis=1)
    return Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")


def greyed(im, dim=0.55):
    """The disabled look of a button: no colour, darker, a little transparent."""
    arr = np.array(im, dtype=float)
    lum = arr[..., 0] * 0.3 + arr[..., 1] * 0.59 + arr[..., 2] * 0.11
    lum = 40 + lum * dim
    out = np.dstack([lum, lum, lum * 1.05, arr[..., 3]])
    return Image.fromarray(out.clip(0, 255).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------- board


def cell_frames(k, w, h):
    frames = []
    label = str(k)
    for state in range(4):
        c = Big(w, h)
        W, H = c.im.size
        box = (2 * SS, 2 * SS, W - 2 * SS, H - 2 * SS)
        if state == 0:  # open
            c.paste(bevel_panel(W, H, box, 7 * SS, (36, 56, 140), (12, 20, 70), (90, 120, 210),
                                gloss=0.18))
            text(c.im, (w / 2, h / 2 + 1), label, 21, (236, 240, 255), shadow=(1, 1, (0, 0, 20)))
        elif state == 1:  # marked
            c.paste(bevel_panel(W, H, box, 7 * SS, (255, 236, 120), (226, 150, 10), GOLD_DARK,
                                border_w=2, gloss=0.4))
            text(c.im, (w / 2, h / 2 + 1), label, 22, (150, 0, 0))
        elif state == 2:  # hit: a red star burst in a gold ring
            c.paste(bevel_panel(W, H, box, 7 * SS, (30, 46, 120), (10, 16, 60), (90, 120, 210),
                                gloss=0.1))
            cx, cy = W / 2, H / 2
            burst = Image.new("RGBA", (W, H), (0, 0, 0, 0))
            pts = star_points(cx, cy, 25.5 * SS, 17 * SS, 12, rot=math.pi / 12)
            fill_masked(burst, solid(W, H, GOLD), mask_polygon(W, H, pts))
            pts2 = star_points(cx, cy, 23 * SS, 15.5 * SS, 12, rot=math.pi / 12)
            fill_masked(burst, radial(W, H, cx, cy - 4 * SS, 22 * SS, (255, 90, 50), (170, 0, 10)),
                        mask_polygon(W, H, pts2))
            ring = ImageDraw.Draw(burst)
            rr = 18.5 * SS
            ring.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], outline=GOLD_LIGHT + (255,),
                         width=int(2.2 * SS))
            c.paste(burst)
            text(c.im, (w / 2, h / 2 + 1), label, 20, WHITE, stroke=1.6, stroke_fill=(60, 0, 0))
        else:  # drawn: a small pale ball behind the number
            c.paste(bevel_panel(W, H, box, 7 * SS, (30, 46, 120), (10, 16, 60), (90, 120, 210),
                                gloss=0.1))
            d = 36 * SS
            ball = sphere(d, (226, 232, 246), shine=0.6, ambient=0.62, diffuse=0.42)
            c.im.alpha_composite(ball, (int((W - d) / 2), int((H - d) / 2)))
            text(c.im, (w / 2, h / 2 + 1), label, 19, (6, 12, 56))
        frames.append(c.final())
    return frames


def wheel_frames(n, w, h):
    """The hit overlay: frame 0 is empty (it also stands still over cells that
    are not hit); the others are a ring of glints turning round the number."""
    frames = [Image.new("RGBA", (w, h), (0, 0, 0, 0))]
    cx, cy = w / 2, h / 2
    for f in range(1, n):
        c = Big(w, h)
        rot = f * (math.pi / 2) / (n - 1)
        d = ImageDraw.Draw(c.im)
        # A faint dashed gold ring.
        for i in range(24):
            a0 = rot * 2 + i * 2 * math.pi / 24
            if i % 2:
                continue
            r = 23.5 * SS
            d.arc([cx * SS - r, cy * SS - r, cx * SS + r, cy * SS + r], math.degrees(a0),
                  math.degrees(a0) + 8, fill=GOLD_LIGHT + (170,), width=int(1.3 * SS))
        size = 4.0 + 2.0 * math.sin(math.pi * f / n)
        for i in range(4):
            a = rot + i * math.pi / 2
            sparkle(c.im, cx + 22 * math.cos(a), cy + 21 * math.sin(a), size)
        for i in range(4):
            a = rot + math.pi / 4 + i * math.pi / 2
            r = 1.3 * SS
            x, y = (cx + 22 * math.cos(a)) * SS, (cy + 21 * math.sin(a)) * SS
            d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 220, 230))
        frames.append(c.final())
    return frames


# ---------------------------------------------------------------- balls

DECADE_COLOURS = [
    (220, 30, 30),  # 1-10 red
    (240, 120, 10),  # 11-20 orange
    (235, 200, 20),  # 21-30 yellow
    (30, 170, 60),  # 31-40 green
    (20, 170, 200),  # 41-50 cyan
    (30, 70, 210),  # 51-60 blue
    (140, 50, 200),  # 61-70 purple
    (220, 50, 150),  # 71-80 magenta
]


def ball_image(k, w, h, face_r=12.5, size=15):
    c = Big(w, h)
    d = w * SS
    col = DECADE_COLOURS[(k - 1) // 10]
    c.im.alpha_composite(sphere(d, col))
    # White number face, slightly shaded so it sits on the sphere.
    W = d
    fr = face_r * SS
    cx, cy = W / 2, W / 2
    face = radial(W, W, cx - fr * 0.3, cy - fr * 0.4, fr * 1.6, (255, 255, 255), (214, 214, 222))
    fill_masked(c.im, face, mask_ellipse(W, W, [cx - fr, cy - fr, cx + fr, cy + fr]))
    # Gloss over everything.
    g = Image.new("RGBA", (W, W), (0, 0, 0, 0))
    ImageDraw.Draw(g).ellipse([W * 0.2, W * 0.08, W * 0.58, W * 0.3], fill=(255, 255, 255, 110))
    g = g.filter(ImageFilter.GaussianBlur(SS * 1.2))
    text(c.im, (w / 2, h / 2 + 0.5), str(k), size if k < 10 else size - 1, (10, 10, 10))
    c.im.alpha_composite(g)
    return c.final()


# ---------------------------------------------------------------- tube


def tube_image(w, h):
    c = Big(w, h)
    W, H = c.im.size
    floor = 544  # where the first level of balls rests
    # Dark glass backing with a cool vertical sheen.
    back = gradient(W, H, [(0, (10, 20, 60, 235)), (1, (4, 8, 30, 245))])
    sheen = gradient(W, H, [(0, (120, 160, 255, 0)), (0.5, (120, 160, 255, 40)),
                            (1, (120, 160, 255, 0))], vertical=False)
    body = mask_rounded(W, H, 2 * SS, 14 * SS, W - 2 * SS, floor * SS, 10 * SS)
    fill_masked(c.im, back, body)
    fill_masked(c.im, sheen, body)
    d = ImageDraw.Draw(c.im)
    # Two channels, one per column of balls (at 6 and 51 within the image).
    for x0 in (5, 50):
        m = mask_rounded(W, H, x0 * SS, 16 * SS, (x0 + 42) * SS, floor * SS, 20 * SS)
        ch = gradient(W, H, [(0, (70, 110, 220, 60)), (0.45, (20, 40, 110, 30)),
                             (1, (70, 110, 220, 60))], vertical=False)
        fill_masked(c.im, ch, m)
    # Level marks on the glass, one per pair of balls.
    for lv in range(10):
        y = (floor - 40 * lv) * SS
        d.line([(2 * SS, y), (5 * SS, y)], fill=GOLD + (200,), width=int(1.2 * SS))
        d.line([(W - 5 * SS, y), (W - 2 * SS, y)], fill=GOLD + (200,), width=int(1.2 * SS))
    # Glass highlights.
    for x0, a in ((8, 70), (53, 70), (40, 30), (85, 30)):
        d.rounded_rectangle([x0 * SS, 24 * SS, (x0 + 2.5) * SS, (floor - 12) * SS], radius=SS,
                            fill=(220, 235, 255, a))
    # Gold frame.
    d.rounded_rectangle([1 * SS, 12 * SS, W - 1 * SS, floor * SS], radius=11 * SS,
                        outline=GOLD + (255,), width=int(2 * SS))
    # Top cap and base.
    c.paste(bevel_panel(W, 18 * SS, (0, 0, W, 18 * SS), 5 * SS, GOLD_LIGHT, GOLD_DARK,
                        (90, 60, 0), gloss=0.3), 0, 0)
    base = bevel_panel(W, (h - floor) * SS, (0, 0, W, (h - floor) * SS), 6 * SS, GOLD_LIGHT,
                       GOLD_DARK, (90, 60, 0), gloss=0.3)
    c.paste(base, 0, floor)
    inner = bevel_panel(W, (h - floor) * SS, (6 * SS, 10 * SS, W - 6 * SS, (h - floor - 10) * SS),
                        4 * SS, (20, 30, 80), (6, 10, 34), (90, 60, 0), gloss=0.15)
    c.paste(inner, 0, floor)
    text(c.im, (w / 2, floor + (h - floor) / 2), "20 BALLS", LABEL_SIZE, GOLD_LIGHT, face=COND)
    return c.final()


def tubecap_image(w, h):
    """The tube's gold cap again, drawn over the balls so that a ball comes
    out from under it."""
    c = Big(w, h)
    W, H = c.im.size
    c.paste(bevel_panel(W, H, (0, 0, W, H), 5 * SS, GOLD_LIGHT, GOLD_DARK, (90, 60, 0),
                        gloss=0.3), 0, 0)
    return c.final()


def falsetop_image(w, h):
    c = Big(w, h)
    W, H = c.im.size
    c.paste(bevel_panel(W, H, (0, 0, W, H), 3 * SS, GOLD_LIGHT, GOLD_DARK, (90, 60, 0),
                        gloss=0.2))
    return c.final()


# ---------------------------------------------------------------- buttons


def button_face(w, h, label, colour, size=15, text_colour=WHITE, face=BOLD, r=9,
                draw_extra=None):
    c = Big(w, h)
    W, H = c.im.size
    # Drop shadow and rim.
    sh = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ImageDraw.Draw(sh).rounded_rectangle([2 * SS, 3 * SS, W - 1, H - 1], radius=r * SS,
                                         fill=(0, 0, 0, 150))
    c.im.alpha_composite(sh.filter(ImageFilter.GaussianBlur(SS)))
    box = (1 * SS, 1 * SS, W - 2 * SS, H - 3 * SS)
    c.paste(bevel_panel(W, H, box, r * SS, shade(colour, 1.35), shade(colour, 0.55),
                        shade(colour, 0.3), border_w=1.8, gloss=0.45,
                        inner=shade(colour, 1.6) + (120,)))
    if label:
        cy = (h - 2) / 2
        text(c.im, (w / 2, cy), label, size, text_colour, face=face, stroke=1.2,
             stroke_fill=shade(colour, 0.3), spacing=-1)
    if draw_extra:
        draw_extra(c)
    return c.final()


def button_frames(w, h, label, colour, **kw):
    on = button_face(w, h, label, colour, **kw)
    return [on, greyed(on)]


def speed_frames(w, h):
    frames = []
    colour = (120, 40, 190)
    for level in range(1, 4):
        def bars(c, level=level):
            d = ImageDraw.Draw(c.im)
            for i in range(3):
                x = (w / 2 - 17 + i * 13) * SS
                bh = (6 + i * 4) * SS
                y1 = 38 * SS
                lit = i < level
                fillc = GOLD + (255,) if lit else (40, 20, 70, 200)
                d.rounded_rectangle([x, y1 - bh, x + 9 * SS, y1], radius=SS, fill=fillc,
                                    outline=(30, 0, 50, 255), width=SS)
        frames.append(button_face(w, h, None, colour, draw_extra=lambda c, b=bars: (
            text(c.im, (w / 2, 14), "SPEED", 13, WHITE, stroke=1.2, stroke_fill=(40, 0, 70)),
            b(c))))
    return frames


def sound_frames(w, h):
    colour = (20, 120, 170)

    def speaker(c, on):
        d = ImageDraw.Draw(c.im)
        s = SS
        cx, cy = w / 2 - 8, (h - 2) / 2
        body = [(cx - 9, cy - 5), (cx - 3, cy - 5), (cx + 5, cy - 12), (cx + 5, cy + 12),
                (cx - 3, cy + 5), (cx - 9, cy + 5)]
        d.polygon([(x * s, y * s) for x, y in body], fill=WHITE + (255,),
                  outline=(0, 40, 70, 255))
        if on:
            for i, r in enumerate((8, 14)):
                d.arc([(cx + 3 - r) * s, (cy - r) * s, (cx + 3 + r) * s, (cy + r) * s], -45, 45,
                      fill=WHITE + (255,), width=int(2.4 * s))
        else:
            x0, y0 = cx + 11, cy
            for a, b in (((-5, -5), (5, 5)), ((-5, 5), (5, -5))):
                d.line([((x0 + a[0]) * s, (y0 + a[1]) * s), ((x0 + b[0]) * s, (y0 + b[1]) * s)],
                       fill=(255, 70, 60, 255), width=int(3 * s))

    on = button_face(w, h, None, colour, draw_extra=lambda c: speaker(c, True))
    off = button_face(w, h, None, shade(colour, 0.6), draw_extra=lambda c: speaker(c, False))
    return [on, off]


def home_frames(w, h):
    colour = (20, 120, 170)

    def house(c):
        d = ImageDraw.Draw(c.im)
        s = SS
        cx, cy = w / 2, (h - 2) / 2 + 1
        roof = [(cx - 15, cy - 2), (cx, cy - 15), (cx + 15, cy - 2)]
        d.line([(x * s, y * s) for x, y in roof], fill=WHITE + (255,), width=int(3.5 * s),
               joint="curve")
        d.rectangle([(cx - 10) * s, (cy - 3) * s, (cx + 10) * s, (cy + 12) * s],
                    fill=WHITE + (255,))
        d.rectangle([(cx - 3) * s, (cy + 3) * s, (cx + 3) * s, (cy + 12) * s],
                    fill=(10, 70, 110, 255))
        d.rectangle([(cx + 5) * s, (cy - 14) * s, (cx + 9) * s, (cy - 7) * s],
                    fill=WHITE + (255,))

    return [button_face(w, h, None, colour, draw_extra=house)]


def openlong_image(w, h):
    """The CREDIT field, drawn as a button (it switches credits and dollars):
    a raised rim and a swap mark just after the label."""
    c = Big(w, h)
    W, H = c.im.size
    c.paste(bevel_panel(W, H, (0, 0, W, H), 8 * SS, (30, 44, 110), (6, 10, 34), GOLD,
                        border_w=1.5, gloss=0.22, inner=(255, 220, 120, 150)))
    # Two arrows, one each way, in a small gold disc.
    d = ImageDraw.Draw(c.im)
    s = SS
    cx, cy, r = 88, h / 2, 10
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=GOLD + (255,),
              outline=GOLD_LIGHT + (255,), width=int(1.2 * s))
    ink = (20, 24, 60, 255)
    for y, a, b in ((cy - 3.5, cx - 6, cx + 6), (cy + 3.5, cx + 6, cx - 6)):
        d.line([(a * s, y * s), (b * s, y * s)], fill=ink, width=int(1.8 * s))
        k = 1 if b > a else -1
        d.polygon([(b * s, y * s), ((b - 4 * k) * s, (y - 3) * s), ((b - 4 * k) * s, (y + 3) * s)],
                  fill=ink)
    return c.final()


def denom_frames(value, w, h):
    label = "$1" if value == 100 else "%d\u00a2" % value
    colours = {1: (235, 235, 240), 2: (240, 120, 180), 5: (210, 30, 30), 10: (30, 80, 210),
               25: (30, 150, 60), 50: (240, 130, 20), 100: (30, 30, 36)}
    col = colours[value]
    frames = []
    for selected in (False, True):
        c = Big(w, h)
        W, H = c.im.size
        cx, cy = W / 2, H / 2
        R = 29 * SS
        if selected:
            halo = Image.new("RGBA", (W, H), (0, 0, 0, 0))
            ImageDraw.Draw(halo).ellipse([cx - R - 2 * SS, cy - R - 2 * SS, cx + R + 2 * SS,
                                          cy + R + 2 * SS], fill=GOLD + (255,))
            c.im.alpha_composite(glow(halo, 3 * SS, (255, 220, 60), 1.0))
            c.im.alpha_composite(glow(halo, 1.5 * SS, (255, 240, 160), 1.0))
        d = ImageDraw.Draw(c.im)
        # Chip body with six edge inserts.
        edge = (255, 255, 255) if value != 1 else (30, 80, 200)
        d.ellipse([cx - R, cy - R, cx + R, cy + R], fill=shade(col, 0.75) + (255,))
        for i in range(6):
            a0 = i * 60 + 15
            d.pieslice([cx - R, cy - R, cx + R, cy + R], a0, a0 + 22, fill=edge + (255,))
        r2 = R * 0.74
        face = radial(W, H, cx - r2 * 0.3, cy - r2 * 0.4, r2 * 1.6, shade(col, 1.25),
                      shade(col, 0.85))
        fill_masked(c.im, face, mask_ellipse(W, H, [cx - r2, cy - r2, cx + r2, cy + r2]))
        d.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], outline=edge + (255,),
                  width=int(1.2 * SS))
        tcol = (20, 20, 30) if value in (1,) else WHITE
        scol = (255, 255, 255) if value in (1,) else (0, 0, 0)
        text(c.im, (w / 2, h / 2 + 0.5), label, 17 if len(label) < 3 else 15,
             GOLD if value == 100 else tcol, stroke=1.0, stroke_fill=scol)
        # Rim outline and gloss.
        d.ellipse([cx - R, cy - R, cx + R, cy + R], outline=(0, 0, 0, 200), width=int(1 * SS))
        g = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        ImageDraw.Draw(g).ellipse([cx - R * 0.6, cy - R * 0.85, cx + R * 0.45, cy - R * 0.2],
                                  fill=(255, 255, 255, 70))
        c.im.alpha_composite(g.filter(ImageFilter.GaussianBlur(2 * SS)))
        im = c.final()
        if not selected:
            # Not chosen: the chip sits back a little.
            arr = np.array(im, dtype=float)
            arr[..., :3] *= 0.72
            im = Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")
        frames.append(im)
    return frames


# ---------------------------------------------------------------- extra draw


def bonusflash_frames(n, w, h):
    frames = []
    for f in range(n):
        c = Big(w, h)
        W, H = c.im.size
        bright = f < n // 2
        bg = ((200, 10, 20), (110, 0, 10)) if bright else ((150, 0, 10), (80, 0, 6))
        c.paste(bevel_panel(W, H, (1 * SS, 1 * SS, W - 1 * SS, H - 1 * SS), 12 * SS, bg[0], bg[1],
                            GOLD, border_w=3, gloss=0.3))
        d = ImageDraw.Draw(c.im)
        # Marquee bulbs round the edge, chasing.
        # Clockwise round the edge, so that the lit bulbs run round it.
        pts = [(10 + i * (w - 20) / 13, 6) for i in range(14)]
        pts += [(w - 6, 6 + i * (h - 12) / 7) for i in range(1, 7)]
        pts += [(w - 10 - i * (w - 20) / 13, h - 6) for i in range(14)]
        pts += [(6, h - 6 - i * (h - 12) / 7) for i in range(1, 7)]
        for i, (x, y) in enumerate(pts):
            lit = (i - f) % 4 < 2
            r = 2.3 * SS
            colb = (255, 250, 200, 255) if lit else (120, 80, 10, 255)
            d.ellipse([x * SS - r, y * SS - r, x * SS + r, y * SS + r], fill=colb)
        main = GOLD_LIGHT if bright else WHITE
        t = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        text(t, (w / 2, 34), "EXTRA", 30, main, stroke=2, stroke_fill=RED_DARK)
        text(t, (w / 2, 66), "DRAW!", 30, main, stroke=2, stroke_fill=RED_DARK)
        if bright:
            c.im.alpha_composite(glow(t, 4 * SS, (255, 230, 80), 0.9))
        c.im.alpha_composite(t)
        frames.append(c.final())
    return frames


def cancel_frames(w, h):
    return [button_face(w, h, "NO\nTHANKS", (120, 130, 150), size=17)]


def buy_frames(n, w, h):
    frames = []
    for f in range(n):
        glow_k = 0.5 + 0.5 * math.cos(2 * math.pi * f / n)

        def extra(c, glow_k=glow_k, f=f):
            W, H = c.im.size
            # The price panel, light so the dark red number reads well.
            panel = bevel_panel(W, H, (30 * SS, 22 * SS, W - 30 * SS, 57 * SS), 8 * SS,
                                (255, 250, 225), (235, 225, 180), (60, 90, 10), border_w=1.5,
                                gloss=0.0)
            c.im.alpha_composite(panel)
            text(c.im, (w / 2, 12), "BUY", 17, WHITE, stroke=1.4, stroke_fill=(10, 60, 0))
            # A glint running round the rim.
            a = 2 * math.pi * f / n
            sparkle(c.im, w / 2 + 56 * math.cos(a), 30 + 24 * math.sin(a), 6, alpha=230)

        base = tuple(int(v) for v in np.array((40, 150, 30)) * (0.75 + 0.45 * glow_k))
        im = button_face(w, h, None, base, draw_extra=extra)
        frames.append(im)
    return frames


def extraball_frames(w, h):
    frames = []
    for filled in (False, True):
        c = Big(w, h)
        W, H = c.im.size
        cx, cy = W / 2, H / 2
        R = 25 * SS
        d = ImageDraw.Draw(c.im)
        d.ellipse([cx - R, cy - R, cx + R, cy + R], fill=GOLD_DARK + (255,))
        ring = radial(W, H, cx - R * 0.4, cy - R * 0.5, R * 1.8, GOLD_LIGHT, GOLD_DARK)
        fill_masked(c.im, ring, mask_ellipse(W, H, [cx - R, cy - R, cx + R, cy + R]))
        r2 = 21.5 * SS
        hole = radial(W, H, cx + r2 * 0.2, cy + r2 * 0.3, r2 * 1.3, (20, 30, 80), (2, 4, 16))
        fill_masked(c.im, hole, mask_ellipse(W, H, [cx - r2, cy - r2, cx + r2, cy + r2]))
        if not filled:
            text(c.im, (w / 2, h / 2), "?", 20, (60, 80, 150))
        frames.append(c.final())
    return frames


def extraballface_frames(w, h):
    """The ball in an extra-ball slot, one frame per ten numbers in the tube
    balls' colours, with a white face for the number the game writes on it."""
    frames = []
    for col in DECADE_COLOURS:
        c = Big(w, h)
        d = w * SS
        c.im.alpha_composite(sphere(d, col))
        fr = 15.5 * SS
        cx = cy = d / 2
        face = radial(d, d, cx - fr * 0.3, cy - fr * 0.4, fr * 1.6, (255, 255, 255), (214, 214, 222))
        fill_masked(c.im, face, mask_ellipse(d, d, [cx - fr, cy - fr, cx + fr, cy + fr]))
        g = Image.new("RGBA", (d, d), (0, 0, 0, 0))
        ImageDraw.Draw(g).ellipse([d * 0.2, d * 0.08, d * 0.58, d * 0.3], fill=(255, 255, 255, 90))
        c.im.alpha_composite(g.filter(ImageFilter.GaussianBlur(SS * 1.2)))
        frames.append(c.final())
    return frames


# ---------------------------------------------------------------- markers

MARKER_X0, MARKER_X1 = 690, 850  # clear of the ad texts, the offer and the slots
# Inside the top band's border lines (y 4 and 88 of the backdrop).
MARKER_TOP, PLAQUE_Y0, PLAQUE_Y1 = 11, 44, 83


def crown_frames(w, h):
    """The result marker stands over every result, a loss, a win or an open
    offer, so it says only that the draw is done: a gold crown on a royal
    blue plaque."""
    c = Big(w, h)
    W, H = c.im.size
    x0, x1 = MARKER_X0, MARKER_X1
    cx = (x0 + x1) / 2
    plaque = bevel_panel(W, H, (x0 * SS, PLAQUE_Y0 * SS, x1 * SS, PLAQUE_Y1 * SS), 10 * SS,
                         (40, 70, 190), (10, 18, 80), GOLD, border_w=2.5, gloss=0.3,
                         inner=(255, 230, 120, 140))
    c.im.alpha_composite(plaque)
    mid = (PLAQUE_Y0 + PLAQUE_Y1) / 2 + 0.5
    text(c.im, (cx, mid), "DRAW COMPLETE", 16, GOLD_LIGHT, face=COND, stroke=1.2,
         stroke_fill=(10, 14, 60))
    # Crown on top of the plaque.
    s = SS
    base_y, top_y = PLAQUE_Y0 + 2, MARKER_TOP
    pts = [(cx - 28, base_y), (cx - 32, top_y + 12), (cx - 15, top_y + 21), (cx, top_y),
           (cx + 15, top_y + 21), (cx + 32, top_y + 12), (cx + 28, base_y)]
    m = mask_polygon(W, H, [(x * s, y * s) for x, y in pts])
    fill_masked(c.im, gradient_box(W, H, top_y * s, base_y * s, GOLD_LIGHT, GOLD_DARK), m)
    d = ImageDraw.Draw(c.im)
    d.line([(x * s, y * s) for x, y in pts + [pts[0]]], fill=(110, 60, 0, 255), width=int(1.2 * s))
    for (x, y), col in (((cx - 32, top_y + 12), RED), ((cx, top_y), (40, 120, 255)),
                        ((cx + 32, top_y + 12), RED)):
        r = 3.4 * s
        d.ellipse([x * s - r, y * s - r, x * s + r, y * s + r], fill=col + (255,),
                  outline=(255, 240, 180, 255), width=int(0.8 * s))
    for x, col in ((cx - 15, (40, 200, 80)), (cx, RED), (cx + 15, (40, 200, 80))):
        r = 2.4 * s
        y = base_y - 7
        d.ellipse([x * s - r, y * s - r, x * s + r, y * s + r], fill=col + (255,))
    sparkle(c.im, cx + 24, top_y + 5, 4)
    return [c.final()]


def alien_frames(n, w, h):
    frames = []
    x0, x1 = MARKER_X0, MARKER_X1
    cx = (x0 + x1) / 2
    for f in range(n):
        c = Big(w, h)
        W, H = c.im.size
        s = SS
        bob = 0
        # Tractor beam.
        beam = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        bp = [(cx - 10, 32 + bob), (cx + 10, 32 + bob), (cx + 52, 84), (cx - 52, 84)]
        fill_masked(beam, gradient_box(W, H, 32 * s, 84 * s, (120, 255, 140, 150),
                                       (120, 255, 140, 20)),
                    mask_polygon(W, H, [(x * s, y * s) for x, y in bp]))
        c.im.alpha_composite(beam)
        d = ImageDraw.Draw(c.im)
        # Dome with the pilot.
        dome = [(cx - 16) * s, (8 + bob) * s, (cx + 16) * s, (38 + bob) * s]
        fill_masked(c.im, radial(W, H, (cx - 5) * s, (14 + bob) * s, 18 * s, (200, 255, 255, 230),
                                 (60, 140, 200, 200)), mask_ellipse(W, H, dome))
        # Alien head.
        hx, hy = cx, 20 + bob
        d.ellipse([(hx - 7) * s, (hy - 8) * s, (hx + 7) * s, (hy + 8) * s], fill=(90, 220, 90, 255))
        blink = False
        for ex in (-3.2, 3.2):
            if blink:
                d.line([((hx + ex - 2.2) * s, (hy - 1) * s), ((hx + ex + 2.2) * s, (hy - 1) * s)],
                       fill=(0, 0, 0, 255), width=s)
            else:
                d.ellipse([(hx + ex - 2.4) * s, (hy - 4) * s, (hx + ex + 2.4) * s, (hy + 1.5) * s],
                          fill=(0, 0, 0, 255))
        # Saucer.
        saucer = [(cx - 48) * s, (26 + bob) * s, (cx + 48) * s, (46 + bob) * s]
        fill_masked(c.im, gradient_box(W, H, (26 + bob) * s, (46 + bob) * s, (220, 225, 240),
                                       (80, 86, 110)), mask_ellipse(W, H, saucer))
        d.ellipse(saucer, outline=(40, 40, 60, 255), width=int(1.2 * s))
        for i in range(7):
            x = cx - 36 + i * 12
            lit = (i + f) % 3 == 0
            col = [(255, 60, 60), (255, 230, 60), (80, 255, 120)][(i + f) % 3]
            r = (2.8 if lit else 2.0) * s
            y = (37.5 + bob) * s
            d.ellipse([x * s - r, y - r, x * s + r, y + r],
                      fill=(col if lit else shade(col, 0.5)) + (255,))
        # Caption.
        t = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        text(t, (cx, 74), "DRAW COMPLETE", 16, (190, 255, 190), face=COND, stroke=1.4,
             stroke_fill=(0, 60, 10))
        c.im.alpha_composite(glow(t, 3 * s, (80, 255, 100), 0.6 + 0.25 * math.sin(2 * math.pi * f / n)))
        c.im.alpha_composite(t)
        frames.append(c.final())
    return frames


# ---------------------------------------------------------------- ad break


def adtransparent_image(w, h):
    c = Big(w, h, (0, 0, 12, 165))
    W, H = c.im.size
    panel = bevel_panel(W, H, (230 * SS, 180 * SS, 730 * SS, 468 * SS), 18 * SS,
                        (20, 34, 100, 235), (6, 10, 40, 235), GOLD, border_w=2.5, gloss=0.12,
                        inner=(255, 230, 120, 90))
    c.im.alpha_composite(panel)
    d = ImageDraw.Draw(c.im)
    for y in (200, 448):
        d.line([(300 * SS, y * SS), (660 * SS, y * SS)], fill=GOLD + (150,), width=SS)
    return c.final()


def adspinner_frames(n, w, h):
    frames = []
    cx, cy = w / 2, h / 2
    for f in range(n):
        c = Big(w, h)
        d = ImageDraw.Draw(c.im)
        for i in range(n):
            age = (f - i) % n  # 0: the brightest dot
            k = max(0.0, 1.0 - age / (n * 0.75))
            a = 2 * math.pi * i / n - math.pi / 2
            x, y = (cx + 24 * math.cos(a)) * SS, (cy + 24 * math.sin(a)) * SS
            r = (3 + 2.5 * k) * SS
            col = tuple(int(v) for v in np.array(GOLD) * (0.35 + 0.65 * k))
            d.ellipse([x - r, y - r, x + r, y + r], fill=col + (int(120 + 135 * k),))
        frames.append(c.final())
    return frames


# ---------------------------------------------------------------- title


def bonustext_frames(n, w, h):
    """Gold letters with glints twinkling on them. The strip turns about four
    times a second, so the letters stay put and only light changes."""
    frames = []
    glints = [(68, 14, 0.0), (148, 44, 0.35), (214, 12, 0.6), (300, 40, 0.15), (338, 16, 0.8)]
    for f in range(n):
        c = Big(w, h)
        W, H = c.im.size
        t = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        gradient_text(t, (w / 2, h / 2), "EXTRA DRAW", 44,
                      [(0, GOLD_LIGHT), (0.5, GOLD), (1, (200, 110, 0))], stroke=2.5,
                      stroke_fill=RED_DARK)
        pulse = 0.6 + 0.2 * math.sin(2 * math.pi * f / n)
        c.im.alpha_composite(glow(t, 5 * SS, (255, 60, 30), pulse))
        c.im.alpha_composite(t)
        for x, y, phase in glints:
            k = math.sin(2 * math.pi * (f / n + phase))
            if k > 0.1:
                sparkle(c.im, x, y, 2 + 5 * k)
        frames.append(c.final())
    return frames


def title_button(w, h, label, colour):
    return [button_face(w, h, label, colour, size=26, r=14)]


# ---------------------------------------------------------------- backgrounds


def starfield(w, h, seed, count, alpha=90):
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    rng = np.random.default_rng(seed)
    for _ in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(0.5, 1.4)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(200, 210, 255, int(rng.uniform(20, alpha))))
    return layer


def rays(w, h, cx, cy, n, colour, alpha):
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    R = math.hypot(w, h)
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        d.polygon([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)),
                   (cx + R * math.cos(a1), cy + R * math.sin(a1))], fill=colour + (alpha,))
    return layer


def backdrop(w, h, cx, cy, r=None, stars=True):
    """The machine's deep blue glass, brighter towards (cx, cy), fading out at
    `r` (three quarters of the longer side unless given). Final size."""
    im = radial(w, h, cx, cy, max(w, h) * 0.75 if r is None else r, (26, 44, 130), (3, 5, 20))
    im.alpha_composite(rays(w, h, cx, cy, 24, (80, 110, 255), 14))
    if stars:
        im.alpha_composite(starfield(w, h, 3, 160))
    return im


def frame_border(im, inset, colour=GOLD, width=2, radius=14):
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([inset, inset, im.width - 1 - inset, im.height - 1 - inset], radius=radius,
                        outline=colour + (255,), width=width)


def bg_title(w, h):
    im = backdrop(w, h, w / 2, 240)
    d = ImageDraw.Draw(im)
    # Calm header band for the yellow header text.
    d.rectangle([0, 0, w, 54], fill=(4, 6, 22, 255))
    d.line([(0, 55), (w, 55)], fill=GOLD + (255,), width=2)
    d.line([(0, 58), (w, 58)], fill=RED + (255,), width=1)
    # The logo, drawn supersampled.
    big = Big(w, h)
    W, H = big.im.size
    logo = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    gradient_text(logo, (w / 2, 232), "KENO", 128,
                  [(0, GOLD_LIGHT), (0.45, GOLD), (0.55, (230, 150, 10)), (1, (255, 220, 90))],
                  face=SERIF, stroke=5, stroke_fill=RED_DARK)
    big.im.alpha_composite(glow(logo, 10 * SS, (255, 40, 20), 0.9))
    big.im.alpha_composite(logo)
    # Balls either side of the logo.
    for k, (x, y, dd) in zip((7, 22, 35, 48, 61, 80),
                             ((110, 200, 62), (190, 258, 48), (130, 296, 34), (850, 200, 62),
                              (770, 258, 48), (830, 296, 34))):
        ball = ball_image(k, dd, dd, face_r=dd * 0.31, size=int(dd * 0.37))
        ball = ball.resize((dd * SS, dd * SS), Image.LANCZOS)
        big.im.alpha_composite(ball, (int((x - dd / 2) * SS), int((y - dd / 2) * SS)))
    text(big.im, (w / 2, 318), "SELECT  DENOMINATION", 14, GOLD_LIGHT, face=COND)
    text(big.im, (w / 2, 428), "FREE PLAY  \u2022  $500 TO START  \u2022  NEVER RUNS OUT", 14,
         (170, 190, 255), face=COND)
    im.alpha_composite(big.final())
    # Stage under the denomination chips and the two buttons.
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([50, 324, 910, 400], radius=16, fill=(0, 0, 0, 70),
                        outline=GOLD_DARK + (255,), width=1)
    d.line([(0, 600), (w, 600)], fill=GOLD + (255,), width=2)
    d.rectangle([0, 602, w, h], fill=(4, 6, 22, 255))
    frame_border(im, 4, radius=18)
    return im


def panel_backdrop(w, h, title):
    """The help screen's panel with a title above its texts, which begin at y 98."""
    im = backdrop(w, h, w / 2, h / 2)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([24, 20, w - 25, 548], radius=20, fill=(2, 4, 18, 200),
                        outline=GOLD + (255,), width=2)
    d.rounded_rectangle([30, 26, w - 31, 542], radius=16, outline=RED + (160,), width=1)
    big = Big(w, h)
    t = Image.new("RGBA", big.im.size, (0, 0, 0, 0))
    gradient_text(t, (w / 2, 58), title, 34,
                  [(0, GOLD_LIGHT), (0.5, GOLD), (1, (200, 110, 0))], stroke=2,
                  stroke_fill=RED_DARK)
    big.im.alpha_composite(glow(t, 5 * SS, (255, 60, 30), 0.6))
    big.im.alpha_composite(t)
    im.alpha_composite(big.final())
    d.line([(330, 84), (630, 84)], fill=GOLD_DARK + (255,), width=1)
    frame_border(im, 4, radius=18)
    return im


def bg_help(w, h):
    return panel_backdrop(w, h, "HOW TO PLAY")


def bg_stats(w, h):
    return panel_backdrop(w, h, "PLAYER STATS")


# The art beyond the game's 960 x 640: a screen's own backdrop drawn on a
# wider and taller canvas around it, so that its glass, rays and bands go on
# to the edges of a screen of another shape. Stored smaller than it shows
# (nothing in it is sharp) and drawn scaled up, smoothly, where the bars were.
def read_surrounds():
    """Art name -> (margin x, margin y), from the C++ table of surrounds."""
    text = (ROOT / "src" / "runtime" / "image_table.cpp").read_text()
    found = re.findall(r'\{"bg_\w+",\s*"(\w+)",\s*(\d+),\s*(\d+)\}', text)
    if not found:
        sys.exit("image table: no surrounds")
    return {art: (int(mx), int(my)) for art, mx, my in found}


def surround(draw, w, h, margins):
    mx, my = margins
    W, H = 960 + 2 * mx, 640 + 2 * my
    im = draw(W, H, mx, my)
    return im.resize((w, h), Image.LANCZOS)


def glass(W, H, cx, cy):
    """A 960 x 640 screen's backdrop() around (cx, cy) on a larger canvas: its
    radius, no stars (scaled up four times they would be blots)."""
    return backdrop(W, H, cx, cy, r=max(960, 640) * 0.75, stars=False)


def surround_title(W, H, ox, oy):
    im = glass(W, H, ox + 480, oy + 240)
    d = ImageDraw.Draw(im)
    # The header band and the foot band run on either side.
    d.rectangle([0, 0, W, oy + 54], fill=(4, 6, 22, 255))
    d.line([(0, oy + 55), (W, oy + 55)], fill=GOLD + (255,), width=2)
    d.line([(0, oy + 58), (W, oy + 58)], fill=RED + (255,), width=1)
    d.line([(0, oy + 600), (W, oy + 600)], fill=GOLD + (255,), width=2)
    d.rectangle([0, oy + 602, W, H], fill=(4, 6, 22, 255))
    return im


def surround_panel(W, H, ox, oy):
    return glass(W, H, ox + 480, oy + 320)


def surround_play(W, H, ox, oy):
    im = radial(W, H, ox + 476, oy + 300, 700, (22, 36, 110), (3, 5, 18))
    d = ImageDraw.Draw(im)
    # The button console runs on to the left, the foot strip both ways; on
    # the right the tube's dark well goes up and down.
    d.rectangle([0, oy + 546, ox + 860, oy + 600], fill=(8, 12, 36, 255))
    d.line([(0, oy + 546), (ox + 860, oy + 546)], fill=GOLD + (255,), width=2)
    d.rectangle([ox + 860, 0, W, oy + 602], fill=(2, 3, 12, 255))
    d.rectangle([0, oy + 601, W, H], fill=(0, 0, 6, 255))
    d.line([(0, oy + 601), (W, oy + 601)], fill=GOLD + (255,), width=2)
    d.line([(0, oy + 604), (W, oy + 604)], fill=RED + (200,), width=1)
    return im


def page_frames(w, h, label):
    """The stats screen's page buttons: enabled, and greyed at the first or last page."""
    return button_frames(w, h, label, (120, 60, 200), size=22, r=14)


def bg_play(w, h):
    im = radial(w, h, 476, 300, 700, (22, 36, 110), (3, 5, 18))
    im.alpha_composite(starfield(w, h, 5, 90, alpha=60))
    d = ImageDraw.Draw(im)
    # Left column: idle advertisement, paytable, badge and counters.
    d.rounded_rectangle([3, 3, 197, 596], radius=12, fill=(3, 5, 22, 235),
                        outline=GOLD_DARK + (255,), width=2)
    d.line([(14, 98), (186, 98)], fill=GOLD_DARK + (255,), width=1)
    rule = LAYOUT["column_rule_y"]
    d.line([(14, rule), (186, rule)], fill=GOLD_DARK + (255,), width=1)
    # Board frame.
    d.rounded_rectangle([200, 94, 751, 520], radius=8, fill=(2, 4, 16, 255), outline=GOLD + (255,),
                        width=2)
    # The top band along the board: offer, extra-ball slots, result marker.
    d.rounded_rectangle([201, 4, 859, 88], radius=12, fill=(3, 5, 22, 180),
                        outline=GOLD_DARK + (255,), width=1)
    # Tube well.
    d.rectangle([860, 0, w, 602], fill=(2, 3, 12, 255))
    # Button console and the bottom strip.
    d.rectangle([0, 546, 860, 600], fill=(8, 12, 36, 255))
    d.line([(0, 546), (860, 546)], fill=GOLD + (255,), width=2)
    d.rectangle([0, 601, w, h], fill=(0, 0, 6, 255))
    d.line([(0, 601), (w, 601)], fill=GOLD + (255,), width=2)
    d.line([(0, 604), (w, 604)], fill=RED + (200,), width=1)
    # A light plate for the denomination badge, whose face is black.
    px1, py1 = LAYOUT["badge_plate_x1"], LAYOUT["badge_plate_y1"]
    px2, py2 = LAYOUT["badge_plate_x2"], LAYOUT["badge_plate_y2"]
    d.rounded_rectangle([px1, py1, px2, py2], radius=8, fill=(255, 226, 120, 255),
                        outline=GOLD_DARK + (255,), width=2)
    d.line([(px1 + 6, py1 + 3), (px2 - 6, py1 + 3)], fill=(255, 246, 200, 255), width=2)
    # Between the board and the tube: what the cell looks mean, and the name.
    d.rounded_rectangle([758, 94, 856, 520], radius=10, fill=(2, 4, 16, 200),
                        outline=GOLD_DARK + (255,), width=1)
    big = Big(w, h)
    looks = cell_frames(7, 54, 52)
    for i, (frame_no, label) in enumerate(((1, "MARKED"), (2, "HIT"), (3, "DRAWN"))):
        y = 106 + i * 66
        icon = looks[frame_no].resize((44, 42), Image.LANCZOS).resize((44 * SS, 42 * SS))
        big.im.alpha_composite(icon, (int(785 * SS), int(y * SS)))
        text(big.im, (807, y + 53), label, LABEL_SIZE, (200, 210, 255), face=COND)
    for i, letter in enumerate("KENO"):
        gradient_text(big.im, (807, 340 + i * 48), letter, 40,
                      [(0, GOLD_LIGHT), (0.5, GOLD), (1, (200, 110, 0))], face=SERIF, stroke=1.5,
                      stroke_fill=RED_DARK)
    im.alpha_composite(big.final())
    return im


def icon_image(size=128):
    c = Big(size, size)
    W, H = c.im.size
    bg = bevel_panel(W, H, (0, 0, W, H), 26 * SS, (30, 50, 150), (4, 8, 40), GOLD, border_w=4,
                     gloss=0.2)
    c.im.alpha_composite(bg)
    d = 74 * SS
    c.im.alpha_composite(sphere(d, (220, 30, 30)), (int(12 * SS), int(10 * SS)))
    fr = 22 * SS
    cx, cy = (12 + 37) * SS, (10 + 37) * SS
    fill_masked(c.im, radial(W, H, cx - 6 * SS, cy - 8 * SS, 36 * SS, WHITE, (214, 214, 222)),
                mask_ellipse(W, H, [cx - fr, cy - fr, cx + fr, cy + fr]))
    text(c.im, (49, 48), "K", 30, BLACK)
    d2 = 46 * SS
    c.im.alpha_composite(sphere(d2, (30, 70, 210)), (int(72 * SS), int(70 * SS)))
    fr = 13 * SS
    cx, cy = (72 + 23) * SS, (70 + 23) * SS
    fill_masked(c.im, radial(W, H, cx - 4 * SS, cy - 5 * SS, 22 * SS, WHITE, (214, 214, 222)),
                mask_ellipse(W, H, [cx - fr, cy - fr, cx + fr, cy + fr]))
    text(c.im, (95, 93.5), "80", 14, BLACK)
    sparkle(c.im, 30, 26, 7)
    return c.final()


def house_ad(w, h):
    """The house interstitial: a plain thank-you that only needs closing. It
    has nothing to touch but the close control the overlay draws in its
    top-right corner, and sells nothing."""
    im = backdrop(w, h, w / 2, 250)
    big = Big(w, h)
    W, H = big.im.size
    t = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    gradient_text(t, (w / 2, 170), "THANK YOU", 96,
                  [(0, GOLD_LIGHT), (0.45, GOLD), (0.55, (230, 150, 10)), (1, (255, 220, 90))],
                  face=SERIF, stroke=4, stroke_fill=RED_DARK)
    big.im.alpha_composite(glow(t, 10 * SS, (255, 60, 20), 0.8))
    big.im.alpha_composite(t)
    text(big.im, (w / 2, 262), "FOR PLAYING FREE", 40, GOLD_LIGHT, stroke=2.5,
         stroke_fill=RED_DARK)
    for i, k in enumerate((7, 18, 26, 35, 44, 51, 63, 70)):
        dd = 52
        ball = ball_image(k, dd, dd, face_r=16, size=19).resize((dd * SS, dd * SS), Image.LANCZOS)
        x = w / 2 + (i - 3.5) * 70
        y = 342 + (10 if i % 2 else 0)
        big.im.alpha_composite(ball, (int((x - dd / 2) * SS), int((y - dd / 2) * SS)))
    notice = bevel_panel(W, H, (110 * SS, 410 * SS, 850 * SS, 560 * SS), 18 * SS, (16, 26, 84),
                         (6, 10, 36), GOLD_DARK, border_w=2, gloss=0.12)
    big.im.alpha_composite(notice)
    lines = ("A short break now and then keeps this game free.",
             "Your credits are waiting for you just as you left them.",
             "Close this with the \u00d7 at the top right when its count ends.")
    for i, line in enumerate(lines):
        text(big.im, (w / 2, 446 + i * 38), line, 21 if i < 2 else 20,
             WHITE if i < 2 else (255, 226, 130), face=COND)
    text(big.im, (w / 2, 604), "Play money only: nothing here is for sale.", 17,
         (170, 185, 240), face=COND)
    im.alpha_composite(big.final())
    frame_border(im, 6, radius=20, width=3)
    return im


# ---------------------------------------------------------------- win show

WIN_TIERS = (
    # title, body colours (top, bottom), rim light colour
    ("WINNER!", (40, 80, 210), (10, 20, 90), (120, 200, 255)),
    ("BIG WIN!", (220, 30, 40), (90, 0, 10), (255, 200, 80)),
    ("TOP AWARD!", (150, 40, 200), (50, 0, 90), (255, 120, 240)),
)
WIN_CAPTIONS = ("CREDITS WON", "CREDITS WON", "ALL SPOTS HIT")


def winbanner_frames(n, w, h):
    """The banner of a paying game: two frames per tier (ordinary win, big win,
    top award), the marquee bulbs around it lit in turn. The amount is drawn
    by the game over the dark window, digit by digit."""
    frames = []
    for tier, (title, top, bottom, light) in enumerate(WIN_TIERS):
        for phase in range(n // len(WIN_TIERS)):
            c = Big(w, h)
            W, H = c.im.size
            s = SS
            x0, y0, x1, y1 = 16, 18, w - 16, h - 12
            body = bevel_panel(W, H, (x0 * s, y0 * s, x1 * s, y1 * s), 26 * s, top, bottom, GOLD,
                               border_w=4, gloss=0.28, inner=GOLD_LIGHT + (200,))
            c.im.alpha_composite(glow(body, 9 * s, shade(light, 1.0), 0.75))
            c.im.alpha_composite(body)
            d = ImageDraw.Draw(c.im)
            # Marquee bulbs along the rim, every other one lit, swapping each frame.
            per = (x1 - x0 - 40) / 15
            bulbs = [(x0 + 20 + i * per, y0 + 6) for i in range(16)]
            bulbs += [(x0 + 20 + i * per, y1 - 6) for i in range(16)]
            bulbs += [(x0 + 6, y0 + 30 + i * 28) for i in range(int((y1 - y0 - 50) / 28) + 1)]
            bulbs += [(x1 - 6, y0 + 30 + i * 28) for i in range(int((y1 - y0 - 50) / 28) + 1)]
            for i, (bx, by) in enumerate(bulbs):
                lit = (i + phase) % 2 == 0
                r = 3.6 if lit else 2.8
                col = (255, 250, 210) if lit else shade(GOLD_DARK, 0.8)
                if lit:
                    halo = Image.new("RGBA", (W, H), (0, 0, 0, 0))
                    ImageDraw.Draw(halo).ellipse([(bx - 7) * s, (by - 7) * s, (bx + 7) * s,
                                                  (by + 7) * s], fill=light + (170,))
                    c.im.alpha_composite(halo.filter(ImageFilter.GaussianBlur(3 * s)))
                d.ellipse([(bx - r) * s, (by - r) * s, (bx + r) * s, (by + r) * s],
                          fill=col + (255,))
            # The title on the upper part.
            tl = Image.new("RGBA", (W, H), (0, 0, 0, 0))
            gradient_text(tl, (w / 2, 52), title, 38 if len(title) < 9 else 34,
                          [(0, (255, 255, 230)), (0.45, GOLD_LIGHT), (0.6, GOLD), (1, (220, 120, 0))],
                          stroke=2.2, stroke_fill=RED_DARK)
            c.im.alpha_composite(glow(tl, 4 * s, (255, 230, 120), 0.55 + 0.25 * phase))
            c.im.alpha_composite(tl)
            # The window of the amount.
            wx0, wy0, wx1, wy1 = WIN_WINDOW
            win = bevel_panel(W, H, (wx0 * s, wy0 * s, wx1 * s, wy1 * s), 12 * s, (2, 4, 14),
                              (16, 20, 50), GOLD_DARK, border_w=2, gloss=0.0)
            c.im.alpha_composite(win)
            text(c.im, (w / 2, (wy1 + y1) / 2 - 1), WIN_CAPTIONS[tier], 13, GOLD_LIGHT, face=COND)
            frames.append(c.final())
    return frames


WIN_WINDOW = (70, 80, 370, 138)  # must match the digits' place in the game


def windigits_frames(n, w, h):
    """Gold digits 0 to 9 and a thousands comma for the banner's amount."""
    frames = []
    for ch in "0123456789,":
        c = Big(w, h)
        layer = Image.new("RGBA", c.im.size, (0, 0, 0, 0))
        y = h / 2  # the same line for every glyph: the comma sits on the digits' baseline
        gradient_text(layer, (w / 2, y), ch, 44 if ch != "," else 50,
                      [(0, (255, 255, 235)), (0.4, GOLD_LIGHT), (0.6, GOLD), (1, (200, 100, 0))],
                      stroke=1.8, stroke_fill=(90, 30, 0))
        c.im.alpha_composite(glow(layer, 2.5 * SS, (255, 190, 60), 0.5))
        c.im.alpha_composite(layer)
        frames.append(c.final())
    return frames


def winsparkle_frames(n, w, h):
    """A glint that swells and fades."""
    frames = []
    for f in range(n):
        c = Big(w, h)
        k = math.sin(math.pi * (f + 0.5) / n)
        if k > 0.05:
            sparkle(c.im, w / 2, h / 2, (w / 2 - 3) * k, alpha=int(255 * min(1, k * 1.3)))
        frames.append(c.final())
    return frames


def wincoin_frames(n, w, h):
    """A gold coin turning about its upright axis."""
    frames = []
    for f in range(n):
        c = Big(w, h)
        W, H = c.im.size
        k = abs(math.cos(math.pi * f / n))
        rx = max(W / 2 * k, 1.5 * SS) - SS
        ry = H / 2 - SS
        box = [W / 2 - rx, H / 2 - ry, W / 2 + rx, H / 2 + ry]
        d = ImageDraw.Draw(c.im)
        d.ellipse(box, fill=GOLD_DARK + (255,))
        inner = [W / 2 - rx * 0.8, H / 2 - ry * 0.8, W / 2 + rx * 0.8, H / 2 + ry * 0.8]
        face = radial(W, H, W / 2 - rx * 0.3, H / 2 - ry * 0.4, max(W, H) * 0.7, GOLD_LIGHT, GOLD)
        fill_masked(c.im, face, mask_ellipse(W, H, inner))
        if k > 0.5:
            text(c.im, (w / 2, h / 2), "$", 18 * k, GOLD_DARK)
        frames.append(c.final())
    return frames


def winrays_frames(n, w, h):
    """Light turning behind the banner: rays fading out from the centre; the
    frames turn through one ray spacing, so the loop is seamless."""
    frames = []
    rays_n = 14
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    fade = np.clip(1 - np.hypot((xx - w / 2) / (w / 2), (yy - h / 2) / (h / 2)), 0, 1) ** 0.6
    for f in range(n):
        a = np.arctan2(yy - h / 2, xx - w / 2) - (2 * math.pi / rays_n) * f / n
        ray = (np.cos(a * rays_n) > 0.3).astype(float)
        alpha = (ray * 0.8 + 0.2) * fade * 230
        arr = np.dstack([np.full((h, w), 255.0), np.full((h, w), 226.0), np.full((h, w), 130.0),
                         alpha])
        frames.append(Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")
                      .filter(ImageFilter.GaussianBlur(1.2)))
    return frames


# ---------------------------------------------------------------- output


def strip(frames):
    w, h = frames[0].size
    out = Image.new("RGBA", (w * len(frames), h), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        out.paste(f, (i * w, 0))
    return out


def premultiplied(im):
    a = np.asarray(im.convert("RGBA"), dtype=float)
    return np.dstack([a[..., :3] * a[..., 3:4] / 255.0, a[..., 3]])


def png_bytes(im):
    buf = io.BytesIO()
    im.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def remap_nearest(q, reference):
    """Gives the pixels the quantiser left far off (now and then a speck of a
    far colour) the palette entry nearest to their true colour."""
    pal = np.array(q.getpalette("RGBA"), dtype=float).reshape(-1, 4)
    pal_pm = np.column_stack([pal[:, :3] * pal[:, 3:4] / 255.0, pal[:, 3]])
    index = np.array(q, dtype=np.uint8)
    far = np.abs(pal_pm[index] - reference).max(axis=2) > 24
    ref = reference[far]
    d = ((ref[:, None, :] - pal_pm[None, :, :]) ** 2).sum(axis=2)
    index[far] = d.argmin(axis=1).astype(np.uint8)
    out = Image.fromarray(index, "P")
    out.putpalette(q.getpalette("RGBA"), "RGBA")
    return out


def save_png(im, path, opaque=False, palettes=(64, 128, 256)):
    """Writes the smallest of a full-colour PNG and palette PNGs of 64, 128 or
    256 colours, a palette one only while it stays close to the original."""
    path.parent.mkdir(parents=True, exist_ok=True)
    im = im.convert("RGB") if opaque else im.convert("RGBA")
    best = png_bytes(im)
    reference = premultiplied(im)
    for colours in palettes:
        q = im.quantize(colours, method=Image.Quantize.LIBIMAGEQUANT,
                        dither=Image.Dither.FLOYDSTEINBERG if opaque else Image.Dither.NONE)
        if not opaque:
            q = remap_nearest(q, reference)
        err = np.abs(premultiplied(q) - reference)
        # Dithering spreads its error thinly; without it, one stray colour is a
        # speck a player sees, so any pixel far off rejects the palette.
        if err.mean() >= 2.0 or np.percentile(err, 99.9) >= 40:
            continue
        if not opaque and err.max() >= 96:
            continue
        data = png_bytes(q)
        if len(data) < len(best):
            best = data
    path.write_bytes(best)
    return len(best)


def main():
    table = read_table()
    made = {}
    only = set(sys.argv[1:])
    unknown = only - set(table) - {"icon", "house_ad"}
    if unknown:
        sys.exit("no such image: " + ", ".join(sorted(unknown)))

    def put(name, draw):
        if not only or name in only:
            made[name] = draw()

    for k in range(1, 81):
        f, w, h = table["cell%d" % k]
        put("cell%d" % k, lambda: cell_frames(k, w, h))
        f, w, h = table["ball%d" % k]
        put("ball%d" % k, lambda: [ball_image(k, w, h)])
    f, w, h = table["wheel"]
    put("wheel", lambda: wheel_frames(f, w, h))
    put("tube", lambda: [tube_image(*table["tube"][1:])])
    put("tubecap", lambda: [tubecap_image(*table["tubecap"][1:])])
    put("falsetop", lambda: [falsetop_image(*table["falsetop"][1:])])
    for name, label, colour, size in (("betone", "BET\nONE", (230, 160, 0), 15),
                                      ("betmax", "BET\nMAX", (210, 30, 30), 15),
                                      ("quickpick", "QUICK\nPICK", (30, 100, 220), 15),
                                      ("erase", "ERASE", (230, 90, 10), 16),
                                      ("start", "START", (30, 170, 40), 22)):
        _, w, h = table[name]
        put(name, lambda: button_frames(w, h, label, colour, size=size))
    put("speed", lambda: speed_frames(*table["speed"][1:]))
    put("sound", lambda: sound_frames(*table["sound"][1:]))
    put("home", lambda: home_frames(*table["home"][1:]))
    put("openlong", lambda: [openlong_image(*table["openlong"][1:])])
    f, w, h = table["bonusflash"]
    put("bonusflash", lambda: bonusflash_frames(f, w, h))
    put("cancel", lambda: cancel_frames(*table["cancel"][1:]))
    f, w, h = table["buy"]
    put("buy", lambda: buy_frames(f, w, h))
    put("extraball", lambda: extraball_frames(*table["extraball"][1:]))
    put("extraballface", lambda: extraballface_frames(*table["extraballface"][1:]))
    put("crown", lambda: crown_frames(*table["crown"][1:]))
    f, w, h = table["sAlien"]
    put("sAlien", lambda: alien_frames(f, w, h))
    put("adtransparent", lambda: [adtransparent_image(*table["adtransparent"][1:])])
    _, w, h = table["adcontinue"]
    put("adcontinue", lambda: [button_face(w, h, "CONTINUE", (30, 170, 40), size=22, r=12)])
    f, w, h = table["adspinner"]
    put("adspinner", lambda: adspinner_frames(f, w, h))
    for name, label, colour in (("info", "HELP", (30, 100, 220)), ("play", "PLAY", (30, 170, 40)),
                                ("return", "RETURN", (30, 100, 220))):
        _, w, h = table[name]
        put(name, lambda: title_button(w, h, label, colour))
    f, w, h = table["bonustext"]
    put("bonustext", lambda: bonustext_frames(f, w, h))
    for v in (1, 2, 5, 10, 25, 50, 100):
        _, w, h = table["de%d" % v]
        put("de%d" % v, lambda: denom_frames(v, w, h))
    for name, frames_of in (("winbanner", winbanner_frames), ("windigits", windigits_frames),
                            ("winsparkle", winsparkle_frames), ("wincoin", wincoin_frames),
                            ("winrays", winrays_frames)):
        put(name, lambda: frames_of(*table[name]))
    put("bg_title", lambda: [bg_title(*table["bg_title"][1:])])
    put("bg_help", lambda: [bg_help(*table["bg_help"][1:])])
    # The stats screen and its way in from the help screen.
    put("bg_stats", lambda: [bg_stats(*table["bg_stats"][1:])])
    _, w, h = table["stats"]
    put("stats", lambda: title_button(w, h, "STATS", (210, 140, 0)))
    for name, label in (("pageprev", "\u25C0 PREVIOUS"), ("pagenext", "NEXT \u25B6")):
        _, w, h = table[name]
        put(name, lambda: page_frames(w, h, label))
    put("bg_play", lambda: [bg_play(*table["bg_play"][1:])])
    margins = read_surrounds()
    for name, draw in (("surround_title", surround_title), ("surround_panel", surround_panel),
                       ("surround_play", surround_play)):
        _, w, h = table[name]
        put(name, lambda: [surround(draw, w, h, margins[name])])

    # The result marker stands inside the top band's border lines (the band of
    # bg_play: 201..859 x 4..88), clear of them by a pixel.
    for name in ("crown", "sAlien"):
        for i, f in enumerate(made.get(name, [])):
            box = f.getchannel("A").point(lambda a: 255 if a > 24 else 0).getbbox()
            if box and not (202 <= box[0] and box[2] <= 858 and 5 <= box[1] and box[3] <= 87):
                sys.exit("%s frame %d: drawn at %s, across the top band's border" % (name, i, box))

    missing = sorted(set(table) - set(made))
    if missing and not only:
        sys.exit("no art for: " + ", ".join(missing))
    total = 0
    for name, frames in made.items():
        n, w, h = table[name]
        if len(frames) != n or any(f.size != (w, h) for f in frames):
            sys.exit("%s: drawn %d frames of %s, the table says %d of %dx%d"
                     % (name, len(frames), frames[0].size, n, w, h))
        # A surround is drawn scaled up four times: a palette's dithering would
        # show as a grain.
        surround_art = name.startswith("surround_")
        total += save_png(strip(frames), IMAGES / (name + ".png"),
                          opaque=name.startswith("bg_") or surround_art,
                          palettes=() if surround_art else (64, 128, 256))
    files = len(made)
    if not only or "icon" in only:
        total += save_png(icon_image(), IMAGES / "icon.png")
        files += 1
    ads = 0
    if not only or "house_ad" in only:
        ads = save_png(house_ad(960, 640), ADS / "house_ad.png", opaque=True)
    print("images: %d files, %d bytes; house ad %d bytes" % (files, total, ads))


if __name__ == "__main__":
    main()
