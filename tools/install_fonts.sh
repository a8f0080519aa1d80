#!/bin/sh
# Copies the game's fonts from Debian's font packages into assets/fonts, with
# the packages' copyright files (the DejaVu licence) beside them.
#   apt-get install fonts-dejavu-core fonts-dejavu-extra
# After changing a face or a size in src/runtime/fonts.hpp, run
# tools/font_metrics.py to regenerate the measured widths.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/assets/fonts"
src=/usr/share/fonts/truetype/dejavu
mkdir -p "$dest"
cp "$src/DejaVuSans.ttf" "$src/DejaVuSans-Bold.ttf" "$dest/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$dest/LICENSE-DejaVu.txt"
# The condensed faces ship in fonts-dejavu-extra, under the same licence.
cp "$src/DejaVuSansCondensed-Bold.ttf" "$dest/"
cmp -s /usr/share/doc/fonts-dejavu-core/copyright /usr/share/doc/fonts-dejavu-extra/copyright
