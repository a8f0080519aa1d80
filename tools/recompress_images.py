#!/usr/bin/python3
"""Squeezes the PNGs of assets/images and assets/ads without changing a pixel.

    apt-get install zopfli optipng
    /usr/bin/python3 tools/recompress_images.py [FILE.png ...]

Run it after tools/make_images.py: PIL writes its PNGs with zlib, and zopfli's
deflate (or optipng's filter search) packs the same pixels about 12 % smaller.
Each file is replaced by the smallest of the candidates only when that one
decodes to exactly the same RGBA values, the colour of fully transparent
pixels included (the renderer filters scaled images, so those colours can
show at an edge). Files no candidate beats are left alone, so a second run
changes nothing.

Needs Debian's python3-pil and python3-numpy, zopflipng (zopfli) and optipng.
"""

import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = [ROOT / "assets" / "images", ROOT / "assets" / "ads"]


def pixels(path):
    with Image.open(path) as im:
        return im.size, np.asarray(im.convert("RGBA"))


def candidates(src, tmp):
    zop = tmp / "zopfli.png"
    subprocess.run(["zopflipng", "-y", "--iterations=15", "--filters=01234mepb", str(src), str(zop)],
                   check=True, stdout=subprocess.DEVNULL)
    opt = tmp / "optipng.png"
    subprocess.run(["optipng", "-quiet", "-o7", "-strip", "all", "-out", str(opt), str(src)],
                   check=True)
    return [zop, opt]


def squeeze(path):
    """Returns (bytes before, bytes after)."""
    before = path.stat().st_size
    size, want = pixels(path)
    with tempfile.TemporaryDirectory() as d:
        best = None
        for c in candidates(path, Path(d)):
            if not c.exists() or c.stat().st_size >= before:
                continue
            if best is not None and c.stat().st_size >= best.stat().st_size:
                continue
            got_size, got = pixels(c)
            if got_size == size and np.array_equal(got, want):
                best = c
        if best is None:
            return before, before
        data = best.read_bytes()
    path.write_bytes(data)
    return before, len(data)


def main():
    files = [Path(a) for a in sys.argv[1:]] or sorted(p for f in FOLDERS for p in f.glob("*.png"))
    with ThreadPoolExecutor() as pool:
        results = list(pool.map(squeeze, files))
    total_before = sum(b for b, _ in results)
    total_after = sum(a for _, a in results)
    changed = sum(1 for b, a in results if a < b)
    print("%d files, %d made smaller: %d -> %d bytes" % (len(files), changed, total_before,
                                                          total_after))


if __name__ == "__main__":
    main()
