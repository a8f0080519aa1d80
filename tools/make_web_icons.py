#!/usr/bin/python3
"""Draws the web page's icons into assets/web from the game's own icon art.

    /usr/bin/python3 tools/make_web_icons.py

The icon of the desktop window (tools/make_images.py, icon_image) is drawn in
128-unit coordinates; here it is drawn again with a finer supersampling so
that the 512-pixel icon is as sharp as the 128-pixel one, then scaled down for
each size the browsers ask for:

- icon-192.png, icon-512.png: the manifest's icons ("any" purpose);
- icon-maskable-512.png: the same art inside the safe circle (the middle 80 %)
  on a full-bleed panel, for launchers that cut icons to their own shape;
- apple-touch-icon.png (180 px, opaque: iOS fills transparency with black);
- favicon.ico (16, 32 and 48 px).

Needs what make_images.py needs (python3-pil, python3-numpy,
fonts-dejavu-core); then tools/recompress_images.py assets/web/*.png packs the
PNGs without changing a pixel.
"""

import sys
from pathlib import Path

from PIL import Image

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_images as art  # noqa: E402

OUT = HERE.parent / "assets" / "web"
DESIGN = 128  # the size icon_image() lays its art out in
BIG = 1024  # the master every icon is scaled down from


def master():
    """The game's icon at BIG pixels, with its transparent rounded corners."""
    saved_ss, saved_final = art.SS, art.Big.final
    art.SS = BIG // DESIGN * 2
    art.Big.final = lambda self: self.im.resize((BIG, BIG), Image.LANCZOS)
    try:
        return art.icon_image(DESIGN)
    finally:
        art.SS, art.Big.final = saved_ss, saved_final


def panel_colour(icon):
    """The colour of the icon's panel near its centre top, to extend it
    under the maskable icon."""
    r, g, b, _ = icon.getpixel((BIG // 2, BIG // 12))
    return (r, g, b, 255)


def maskable(icon, size):
    # The safe zone is a circle of 40 % of the size around the middle; the
    # icon's rounded square fits inside it whole at 56 % (its corners are
    # rounded, so their tips stay inside).
    back = Image.new("RGBA", (BIG, BIG), art.NAVY_DEEP + (255,))
    inner = int(BIG * 0.58)
    glow = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    art.fill_masked(glow, art.radial(BIG, BIG, BIG / 2, BIG / 2, BIG * 0.55, panel_colour(icon)[:3],
                                     art.NAVY_DEEP), art.mask_ellipse(BIG, BIG, [0, 0, BIG, BIG]))
    back.alpha_composite(glow)
    small = icon.resize((inner, inner), Image.LANCZOS)
    back.alpha_composite(small, ((BIG - inner) // 2, (BIG - inner) // 2))
    return back.resize((size, size), Image.LANCZOS)


def opaque(icon, size):
    back = Image.new("RGBA", (BIG, BIG), art.NAVY_DEEP + (255,))
    back.alpha_composite(icon)
    return back.convert("RGB").resize((size, size), Image.LANCZOS)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    icon = master()
    total = 0
    for size in (192, 512):
        total += art.save_png(icon.resize((size, size), Image.LANCZOS), OUT / ("icon-%d.png" % size))
    total += art.save_png(maskable(icon, 512), OUT / "icon-maskable-512.png", opaque=True)
    total += art.save_png(opaque(icon, 180), OUT / "apple-touch-icon.png", opaque=True)
    ico = OUT / "favicon.ico"
    icon.resize((48, 48), Image.LANCZOS).save(ico, sizes=[(16, 16), (32, 32), (48, 48)])
    total += ico.stat().st_size
    print("web icons: 5 files, %d bytes in %s" % (total, OUT))


if __name__ == "__main__":
    main()
