#!/usr/bin/env python3
"""Writes the game's pictures, sounds and fonts as the web page downloads
them, in two parts.

    pack_pictures.py LISTS OUT_FOLDER LATER_FILE PICTURE.png|SOUND.ogg|FONT.ttf ...

LISTS (written by picture_lists from the image, sound and font tables) says
which pictures the title screen draws, which sounds it plays and which font
files it draws with: those go into OUT_FOLDER/images, OUT_FOLDER/sounds and
OUT_FOLDER/fonts, which the page's first data
package holds as the game's assets; the others into LATER_FILE, which the
page fetches once the first frame is on screen. LATER_FILE is a
little-endian 32-bit length, that many bytes of JSON ([[path, size], ...],
paths under the assets' folder: "images/bg_play.png"), then the files one
after the other in that order. Every picture and sound of the tables must
be given. Beside OUT_FOLDER, OUT_FOLDER.stamp changes whenever the folder's
files do.

The page is served brotli-compressed, and brotli packs a picture's pixel
rows better than a PNG's own deflate does (finer modelling, and a window over
the whole package, where deflate sees 32 KB), but cannot see through that
deflate. So a picture with transparency (flat colours, no dithering) is
written with its rows stored, not deflated: the same PNG, the same filtered
rows, the same pixels, only its IDAT data in deflate's stored blocks, for the
package's brotli (and gzip) to pack. The opaque backgrounds stay as they are:
dithered, they pack no better, and stored they would be 2.4 MB in memory.
Measured on the game's pictures: the package's brotli download 87 KB
smaller, its zopfli gzip 7 KB larger.

Standard library only. Each output is written only when it changes, so the
page is not linked again for nothing.
"""

import hashlib
import json
import struct
import sys
import zlib
from pathlib import Path

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def see_through(parts):
    colour_type = parts[0][1][9]
    return colour_type in (4, 6) or any(kind == b"tRNS" for kind, _ in parts)


def packed(data):
    """The PNG as the package holds it."""
    parts = list(chunks(data))
    if parts[0][0] != b"IHDR" or not see_through(parts):
        return data
    rows = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    out = [SIGNATURE]
    for kind, body in parts:
        if kind == b"IDAT":
            if rows is not None:
                out.append(chunk(b"IDAT", zlib.compress(rows, 0)))
                rows = None
        else:
            out.append(chunk(kind, body))
    return b"".join(out)


def write_if_changed(dest, data):
    if not dest.exists() or dest.read_bytes() != data:
        dest.write_bytes(data)


def later_file(pictures):
    """The second part: its index, then the pictures' bytes."""
    index = json.dumps([[name, len(data)] for name, data in pictures], separators=(",", ":"))
    head = index.encode("utf-8")
    return struct.pack("<I", len(head)) + head + b"".join(data for _, data in pictures)


def read_lists(path):
    """(kind, name) -> True for the title's, False for the later ones, in the
    lists' order."""
    where = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        words = line.split(" ")
        if len(words) != 3 or words[0] not in ("title", "later") or \
                words[1] not in KINDS:
            sys.exit("%s: not a list line: %r" % (path, line))
        where[(words[1], words[2])] = words[0] == "title"
    if not where:
        sys.exit("%s: nothing listed" % path)
    return where


KINDS = ("images", "sounds", "fonts")


def kind_of(path):
    return {".png": "images", ".ttf": "fonts"}.get(path.suffix, "sounds")


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    where = read_lists(sys.argv[1])
    folder = Path(sys.argv[2])
    for kind in KINDS:
        (folder / kind).mkdir(parents=True, exist_ok=True)
    sources = {(kind_of(Path(name)), Path(name).stem): Path(name) for name in sys.argv[4:]}
    missing = sorted("%s/%s" % key for key in set(where) - set(sources))
    if missing:
        sys.exit("no file for %s" % ", ".join(missing))
    later = []
    for key in where:  # the tables' order
        kind, _ = key
        source = sources[key]
        data = packed(source.read_bytes()) if kind == "images" else source.read_bytes()
        if where[key]:
            write_if_changed(folder / kind / source.name, data)
        else:
            later.append(("%s/%s" % (kind, source.name), data))
    # A file that moved to the later part leaves the first.
    for old in folder.glob("*/*"):
        if not where.get((old.parent.name, old.stem)):
            old.unlink()
    write_if_changed(Path(sys.argv[3]), later_file(later))
    listing = "".join("%s %s\n" % (p.relative_to(folder), hashlib.sha256(p.read_bytes()).hexdigest())
                      for p in sorted(folder.glob("*/*")))
    write_if_changed(Path(str(folder) + ".stamp"), listing.encode("utf-8"))


if __name__ == "__main__":
    main()
