#!/usr/bin/env python3
"""Writes the game's pictures as the web page's data package holds them.

    pack_pictures.py OUT_FOLDER PICTURE.png ...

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


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:]:
        source = Path(name)
        data = packed(source.read_bytes())
        dest = folder / source.name
        if not dest.exists() or dest.read_bytes() != data:
            dest.write_bytes(data)


if __name__ == "__main__":
    main()
