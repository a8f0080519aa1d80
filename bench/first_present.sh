#!/bin/sh
# Exec to the first frame on screen, on SDL's dummy drivers: the game run with
# KENO_EXIT_AFTER_FRAMES=1 ends right after its first present; the mean wall
# time of RUNS runs (the exit is a small part of it).
#
#   bench/first_present.sh [build/keno] [runs]
set -eu
KENO=${1:-build/keno}
RUNS=${2:-20}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KENO_EXIT_AFTER_FRAMES=1
SAVE=$(mktemp -d)
trap 'rm -rf "$SAVE"' EXIT
export XDG_DATA_HOME="$SAVE"
"$KENO" >/dev/null 2>&1  # the save file exists from here on, as on every launch but the first
start=$(date +%s%N)
i=0
while [ "$i" -lt "$RUNS" ]; do
  "$KENO" >/dev/null 2>&1
  i=$((i + 1))
done
end=$(date +%s%N)
echo "exec to first present: $(( (end - start) / RUNS / 1000 )) us (mean of $RUNS runs)"
