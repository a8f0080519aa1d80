#!/bin/sh
# Cuts the game's fonts out of Debian's DejaVu fonts into assets/fonts, with the
# packages' copyright file (the DejaVu licence) beside them.
#   apt-get install fonts-dejavu-core fonts-dejavu-extra python3-fonttools
#
# The game draws nothing but printable ASCII and the cent sign, so each face
# keeps only those glyphs (pyftsubset, run as python3 -m fontTools.subset):
# 2.1 MB of fonts become about 120 KB, and the text looks exactly the same.
# Kept with them:
# - the hinting (glyph programs, fpgm, prep, cvt, gasp): SDL_ttf hints every
#   glyph, so without it the pixels would change;
# - the GPOS kerning and the old 'kern' table. An SDL_ttf built with HarfBuzz
#   shapes in the default script, where GPOS has a 'kern' feature whose only
#   pairs are the tone letters U+02E5-U+02E9: that feature makes HarfBuzz
#   leave the 'kern' table alone, so lines are not kerned. The tone letters
#   stay in for that reason alone; without them HarfBuzz would kern from the
#   'kern' table and shift text by a pixel here and there. An SDL_ttf built
#   without HarfBuzz (the web build) kerns from the 'kern' table, as before.
# - every name record, the copyright and licence notices among them.
# FontForge's timestamp table (FFTM) goes; nothing reads it.
# The internal names stay "DejaVu Sans ..."; the licence forbids only the
# words "Bitstream" and "Vera" in the name of a modified font.
#
# After changing a face, a size or the characters, run
# /usr/bin/python3 tools/font_metrics.py to regenerate the measured widths.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/assets/fonts"
src=/usr/share/fonts/truetype/dejavu
# Printable ASCII, the cent sign, the tone letters (see above).
chars=U+0020-007E,U+00A2,U+02E5-02E9

subset() {  # subset FACE: $src/FACE.ttf -> $dest/FACE-Subset.ttf
  /usr/bin/python3 -m fontTools.subset "$src/$1.ttf" \
    --output-file="$dest/$1-Subset.ttf" \
    --unicodes="$chars" \
    --legacy-kern \
    --notdef-outline \
    --name-IDs='*' --name-legacy --name-languages='*' \
    --drop-tables+=FFTM
}

mkdir -p "$dest"
rm -f "$dest/DejaVuSans.ttf" "$dest/DejaVuSans-Bold.ttf" "$dest/DejaVuSansCondensed-Bold.ttf"
subset DejaVuSans
subset DejaVuSans-Bold
# The condensed faces ship in fonts-dejavu-extra, under the same licence.
subset DejaVuSansCondensed-Bold
cp /usr/share/doc/fonts-dejavu-core/copyright "$dest/LICENSE-DejaVu.txt"
cmp -s /usr/share/doc/fonts-dejavu-core/copyright /usr/share/doc/fonts-dejavu-extra/copyright
