#!/bin/sh
# Plays the game offscreen with keno_shot and saves the screenshots shown in the
# README: the title and help screens, a draw in progress, a finished game with
# a full tube (its win show settled in the top band), the extra-draw offer, an
# ordinary win, a big win, the top award, a win of the extra draw, an ad break,
# and the stats screen after three games. Fixed draws make every run give the
# same pictures.
#
#   tools/take_screenshots.sh [path/to/keno_shot] [out_dir]
#
# Needs a build with SDL (the keno_shot target) and Debian's python3-pil, which
# turns the shots into small palette PNGs.
set -eu
SHOT=${1:-build/keno_shot}
OUT=${2:-docs/screenshots}
mkdir -p "$OUT"

# Eight spots and draws that hit three and four of them; twenty balls that miss 1-3.
MARKS="touch:Normal7 touch:Normal18 touch:Normal22 touch:Normal35 touch:Normal44 touch:Normal51 touch:Normal63 touch:Normal70"
DRAW="queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,41,66"
MISS="queue:21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40"
LOSS="$MISS touch:StartRoll until:Crown,2000 frames:30"

"$SHOT" frames:40 shot:"$OUT/title.png" touch:Info frames:2 shot:"$OUT/help.png"
"$SHOT" touch:Play frames:1 set:bet=5 set:speedpick=3 $MARKS $DRAW touch:StartRoll frames:130 \
  shot:"$OUT/play.png" until:Additional,2000 frames:40 shot:"$OUT/extra_draw.png"
"$SHOT" touch:Play frames:1 set:bet=5 set:speedpick=3 $MARKS \
  queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,70,66 touch:StartRoll \
  until:CancelAdditional,2000 frames:30 touch:CancelAdditional frames:200 shot:"$OUT/full_tube.png"
# Five and six of the eight spots (11 and 20 times the bet: an ordinary and a
# big win, after the offer is declined), then ten of ten at ten credits.
"$SHOT" touch:Play frames:1 set:bet=5 set:speedpick=3 $MARKS \
  queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,70,7 touch:StartRoll \
  until:CancelAdditional,2000 frames:10 touch:CancelAdditional frames:60 shot:"$OUT/win.png"
"$SHOT" touch:Play frames:1 set:bet=5 set:speedpick=3 $MARKS \
  queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,22,70,7 touch:StartRoll \
  until:CancelAdditional,2000 frames:10 touch:CancelAdditional frames:100 shot:"$OUT/big_win.png"
"$SHOT" touch:Play frames:1 set:bet=10 set:speedpick=3 $MARKS touch:Normal77 touch:Normal80 \
  queue:18,5,44,60,22,12,38,9,77,33,35,63,1,51,55,80,14,29,70,7 touch:StartRoll \
  until:Crown,2000 frames:170 shot:"$OUT/top_award.png"
# Four of the eight, the extra draw bought, and its first ball the fifth hit.
"$SHOT" touch:Play frames:1 set:bet=5 set:speedpick=3 $MARKS \
  queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,70,66 touch:StartRoll \
  until:Additional,2000 frames:10 queue:7,24,58 touch:Additional frames:230 \
  shot:"$OUT/extra_draw_win.png"
"$SHOT" ads:Ready touch:Play frames:1 set:bet=2 set:speedpick=3 touch:Normal1 touch:Normal2 \
  touch:Normal3 $LOSS $LOSS $LOSS $LOSS $MISS touch:StartRoll until:AdContinue,3000 frames:5 \
  shot:"$OUT/ad_break.png"
# Three games on the same marks: an extra draw bought and won, a declined win,
# a declined one-short loss; then the stats screen and its recall.
"$SHOT" touch:Play frames:1 set:bet=5 set:speedpick=3 $MARKS $DRAW touch:StartRoll \
  until:Additional,2000 queue:70,2,3 touch:Additional gone:BonusFlash,2000 frames:5 \
  queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,70,66 touch:StartRoll \
  until:CancelAdditional,2000 touch:CancelAdditional frames:5 \
  $MISS touch:StartRoll until:CancelAdditional,2000 touch:CancelAdditional frames:5 \
  touch:HomeButton frames:2 touch:Info frames:2 touch:Stats frames:2 shot:"$OUT/stats.png" \
  touch:StatsNext frames:2 shot:"$OUT/stats_recall.png"

/usr/bin/python3 - "$OUT" <<'PY'
import sys
from pathlib import Path
from PIL import Image
for path in sorted(Path(sys.argv[1]).glob("*.png")):
    im = Image.open(path).convert("RGB")
    im.quantize(256, method=Image.Quantize.LIBIMAGEQUANT).save(path, optimize=True)
    print(path, path.stat().st_size)
PY
