#!/bin/sh
# Instructions a call of FUNCTION costs inside a Google Benchmark case, counted
# by callgrind: the stable figure beside the benchmark's time.
#
#   bench/instructions.sh BENCH_EXECUTABLE CASE FUNCTION [seconds]
# e.g.
#   bench/instructions.sh build/bench/keno_window_bench BM_ChangedFrame changed_frame
#   bench/instructions.sh build/bench/keno_bench BM_PlayFrameMidDraw Harness::frame
set -eu
BENCH=$1 CASE=$2 FUNCTION=$3 MIN_TIME=${4:-2}
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  valgrind --tool=callgrind --callgrind-out-file="$OUT" --collect-atstart=no \
  --toggle-collect="*$FUNCTION*" "$BENCH" --benchmark_filter="^$CASE\$" \
  --benchmark_min_time="$MIN_TIME" >/dev/null 2>&1
# Calls are those made to FUNCTION (names are given once, then by number);
# instructions, all counted while it ran.
awk -v fn="$FUNCTION" '
  /^c?fn=\([0-9]+\) / {
    match($0, /\([0-9]+\)/)
    if (index($0, fn) > 0) ids[substr($0, RSTART + 1, RLENGTH - 2)] = 1
  }
  /^cfn=/ {
    want = 0
    if (match($0, /^cfn=\([0-9]+\)/)) {
      want = (substr($0, 6, RLENGTH - 6) in ids)
    } else if (index($0, fn) > 0) want = 1
    next
  }
  /^calls=/ && want { split($1, c, "="); calls += c[2]; want = 0; next }
  /^(summary|totals):/ { total = $2 }
  END {
    if (calls == 0) { print "no calls of " fn " counted" > "/dev/stderr"; exit 1 }
    printf "%s: %d calls, %.0f instructions a call\n", fn, calls, total / calls
  }' "$OUT"
