#!/usr/bin/env python3
"""Finishes the built page in a folder (index.html, .js, .wasm, .data made by
emcc) into what a static host serves:

- beside it the files the page needs besides the game itself: the web app
  manifest, its icons and favicon (assets/web, made by tools/make_web_icons.py),
  the house interstitial (fetched by the page only when the first ad break
  needs it) and the fonts' licence, under licences/;
- in each loader script, the data package's id made from the package itself:
  emscripten's file packager draws a random one at every link, which would
  give every build of the same source another version below, and a returning
  player's service worker would fetch the whole game again for nothing;
- in index.html, the build: a version (a hash of every file the page loads),
  the size and SHA-256 of each of the game's files (those of the first frame
  under "files", those fetched after it under "later"), so that the page can
  show the real fraction loaded and tell a broken download from a good one;
- sw.js, the service worker, from its template, with the same version and
  the list of files it keeps for playing offline;
- a brotli (.br) and a gzip (.gz) copy of every file they make smaller, for a
  server that sends precompressed files (web/serve.mjs does).

    finish_page.py --source REPO [--no-compress] FOLDER

Run again on the same folder it gives the same result (the build data in
index.html is replaced, the compressed copies are made again), so a changed
file can be put in and the folder finished again. Standard library only, and
Debian's brotli (the `brotli` command) for the .br copies; the .gz copies come
from zopfli where it is installed (a gzip file some 5 % smaller than gzip -9
makes, for browsers and servers without brotli), from Python's gzip if not.
"""

import argparse
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# What the page loads to run the game, and what it shows around it. The
# service worker keeps all of them; the page checks the game's files itself:
# the first three before the first frame, the pictures of the other screens
# (later.data, see pack_pictures.py) after it.
GAME_FILES = ["index.js", "index.wasm", "index.data"]
LATER_FILES = ["later.data"]
PAGE_FILES = ["index.html", "manifest.webmanifest", "house_ad.png", "favicon.ico",
              "apple-touch-icon.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
# Copied from the source tree: (source, name beside the page).
COPIED = [("assets/web/favicon.ico", "favicon.ico"),
          ("assets/web/apple-touch-icon.png", "apple-touch-icon.png"),
          ("assets/web/icon-192.png", "icon-192.png"),
          ("assets/web/icon-512.png", "icon-512.png"),
          ("assets/web/icon-maskable-512.png", "icon-maskable-512.png"),
          ("assets/ads/house_ad.png", "house_ad.png"),
          ("src/platform/web/manifest.webmanifest", "manifest.webmanifest"),
          ("assets/fonts/LICENSE-DejaVu.txt", "licences/LICENSE-DejaVu.txt"),
          ("assets/fonts/README", "licences/README-fonts.txt")]
COMPRESSED_SUFFIXES = {".html", ".js", ".wasm", ".data", ".webmanifest", ".ico", ".txt", ".json"}

BUILD_BLOCK = re.compile(r'(<script id="keno-build" type="application/json">)(.*?)(</script>)', re.S)
SW_BUILD = re.compile(r"^const BUILD = .*?;$", re.M)
# The file packager's loader names its package, then gives its metadata with
# the id; the id only tells a cached copy of the package from another (with
# its preload cache, which the page does not use), so the package's own
# digest serves as well and is the same for the same bytes.
PACKAGE_BASE = re.compile(rb"""REMOTE_PACKAGE_BASE\s*=\s*(["'])([^"']+)\1""")
PACKAGE_ID = re.compile(rb"""(["']?package_uuid["']?\s*:\s*["'])([0-9a-fA-F-]{36})(["'])""")


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def pin_package_ids(out):
    """Gives every data package named in a loader script of the folder the id
    made from its bytes, in place of the packager's random one. Returns how
    many ids were set."""
    count = 0
    for script in sorted(out.glob("*.js")):
        if script.name == "sw.js":
            continue
        text = script.read_bytes()
        bases = [(m.start(), m.group(2)) for m in PACKAGE_BASE.finditer(text)]

        def pinned(match):
            nonlocal count
            named = [name for start, name in bases if start < match.start()]
            if not named:
                sys.exit("%s: a package id with no package named before it" % script.name)
            package = out / named[-1].decode()
            if not package.is_file():
                sys.exit("%s: its package %s is missing" % (script.name, package.name))
            h = sha256(named[-1] + b"\0" + package.read_bytes()).encode()
            count += 1
            return b"%s%s-%s-%s-%s-%s%s" % (match.group(1), h[0:8], h[8:12], h[12:16], h[16:20],
                                            h[20:32], match.group(3))

        fixed = PACKAGE_ID.sub(pinned, text)
        if fixed != text:
            script.write_bytes(fixed)
    return count


def compressed(path, suffix, brotli, zopfli):
    """Writes path.br or path.gz (`suffix`) when it is smaller than path;
    removes a stale one otherwise."""
    dest = Path(str(path) + suffix)
    dest.unlink(missing_ok=True)
    if path.suffix not in COMPRESSED_SUFFIXES:
        return
    data = path.read_bytes()
    if suffix == ".br":
        packed = subprocess.run([brotli, "-q", "11", "-c", str(path)], check=True,
                                stdout=subprocess.PIPE).stdout
    elif zopfli:
        # Five iterations: within 0.1 % of fifteen, at a third of the time
        # (14 s for index.data).
        packed = subprocess.run([zopfli, "--i5", "-c", str(path)], check=True,
                                stdout=subprocess.PIPE).stdout
    else:
        packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data) * 0.95:
        dest.write_bytes(packed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, type=Path, help="the source tree")
    parser.add_argument("--no-compress", action="store_true",
                        help="remove the .br and .gz copies instead of making them")
    parser.add_argument("folder", type=Path)
    args = parser.parse_args()
    out = args.folder

    for src, name in COPIED:
        dest = out / name
        dest.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(args.source / src, dest)

    if pin_package_ids(out) == 0:
        sys.exit("no data package id found in the page's scripts (see the file packager)")

    html_path = out / "index.html"
    html = html_path.read_text(encoding="utf-8")
    if not BUILD_BLOCK.search(html):
        sys.exit("index.html has no keno-build block (see shell.html)")

    def described(names):
        return {name: {"size": len(data), "sha256": sha256(data)}
                for name, data in ((n, (out / n).read_bytes()) for n in names)}

    game = described(GAME_FILES)
    later = described(LATER_FILES)
    # The version covers every file the page loads; index.html counts without
    # its own build block, which holds the version.
    blank = BUILD_BLOCK.sub(r"\1\3", html).encode("utf-8")
    digest = hashlib.sha256()
    for name in sorted(set(GAME_FILES + LATER_FILES + PAGE_FILES)):
        data = blank if name == "index.html" else (out / name).read_bytes()
        digest.update(name.encode() + b"\0" + sha256(data).encode() + b"\n")
    version = digest.hexdigest()[:16]

    block = json.dumps({"version": version, "files": game, "later": later}, separators=(",", ":"),
                       sort_keys=True)
    html = BUILD_BLOCK.sub(lambda m: m.group(1) + block + m.group(3), html)
    html_path.write_text(html, encoding="utf-8")

    precache = {}
    for name in sorted(set(GAME_FILES + LATER_FILES + PAGE_FILES)):
        data = (out / name).read_bytes()
        precache[name] = {"size": len(data), "sha256": sha256(data)}
    sw_template = (args.source / "src/platform/web/sw.js").read_text(encoding="utf-8")
    if not SW_BUILD.search(sw_template):
        sys.exit("sw.js has no 'const BUILD = ...;' line")
    sw_build = json.dumps({"version": version, "files": precache}, separators=(",", ":"),
                          sort_keys=True)
    (out / "sw.js").write_text(SW_BUILD.sub(lambda m: "const BUILD = " + sw_build + ";", sw_template),
                               encoding="utf-8")

    brotli = shutil.which("brotli")
    if not args.no_compress and not brotli:
        sys.exit("brotli is missing (apt-get install brotli)")
    zopfli = shutil.which("zopfli")
    paths = [p for p in sorted(out.rglob("*")) if p.is_file() and p.suffix not in (".br", ".gz")]
    if args.no_compress:
        for path in paths:
            for suffix in (".br", ".gz"):
                Path(str(path) + suffix).unlink(missing_ok=True)
    else:
        # Each copy on its own, the largest first: index.data's two take most
        # of the time, side by side.
        jobs = [(p, suffix) for p in sorted(paths, key=lambda p: -p.stat().st_size)
                for suffix in (".br", ".gz")]
        with ThreadPoolExecutor() as pool:
            list(pool.map(lambda job: compressed(job[0], job[1], brotli, zopfli), jobs))
    print("page finished: version %s" % version)


if __name__ == "__main__":
    main()
