#!/usr/bin/env python3
"""Shortens the page's JavaScript that comes before its first frame, with
terser, as emcc has just linked it: index.js, and the loader's script in
index.html (the one with id="keno-loader"). emcc at -Oz only takes the white
space out of index.js, and none out of the page.

Local names and dead branches only: the names at the top of each script stay
(the loader, the game's own JavaScript and the tests call kenoPage, Module,
GLctx, kenoLoader, ... by them), and so do all properties and strings. The
file packager's REMOTE_PACKAGE_BASE keeps its name too: finish_page.py finds
the data package by it. The rest of index.html is left as written: a
publisher edits it (the ads, see docs/ads.md) and reads its notes.

    minify_page.py --terser TERSER FOLDER

Run once on a freshly linked folder, before finish_page.py (which computes the
files' digests). Debian's terser finds its modules through NODE_PATH, as emcc
does (scripts/web_env.sh).
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path

LOADER = re.compile(r'(<script id="keno-loader">)(.*?)(</script>)', re.S)
# Functions keep their names (0.7 KB of index.js's brotli): a trace or a
# profile of the page then names what ran, and an error's stack too.
TERSER_OPTIONS = ["--compress", "keep_fnames=true",
                  "--mangle", "keep_fnames=true,reserved=[REMOTE_PACKAGE_BASE]"]


def terser(tool, source):
    """The script `source` (text) as terser shortens it."""
    done = subprocess.run([tool, *TERSER_OPTIONS], input=source.encode("utf-8"), check=True,
                          stdout=subprocess.PIPE)
    return done.stdout.decode("utf-8").strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--terser", required=True, help="the terser command")
    parser.add_argument("folder", type=Path)
    args = parser.parse_args()

    script = args.folder / "index.js"
    script.write_text(terser(args.terser, script.read_text(encoding="utf-8")) + "\n", encoding="utf-8")

    html_path = args.folder / "index.html"
    html = html_path.read_text(encoding="utf-8")
    if len(LOADER.findall(html)) != 1:
        sys.exit("index.html has not one loader script (<script id=\"keno-loader\">, see shell.html)")
    # terser writes "<\/script" for any "</script" in a string, so the
    # shortened loader cannot end its element early.
    html = LOADER.sub(lambda m: m.group(1) + terser(args.terser, m.group(2)) + m.group(3), html)
    html_path.write_text(html, encoding="utf-8")


if __name__ == "__main__":
    main()
