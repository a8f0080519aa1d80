#!/bin/bash
# Launches of the real game, many of them side by side, each to its title
# screen and out again, on SDL's dummy drivers: a launch that fails only now
# and then (a race between the launch's threads) shows here, not in one run.
# Each launch has a save folder of its own; a failed one's exit code and
# messages are kept, and the distinct messages counted at the end.
#
#   bench/launch_loop.sh [-n LAUNCHES] [-j AT_ONCE] [-c CPUS] [KENO]
#
#   -n  how many launches (default 5000)
#   -j  how many run at once (default: the CPUs it may use)
#   -c  the CPUs to run on, as taskset takes them (0, or 0-3,8); default all
#   KENO  the executable (default build/keno); KENO_ASSET_DIR is passed on
#
# Prints "N launches, F failed" and exits non-zero if any failed.
set -euo pipefail

if [ "${1:-}" = --one ]; then
  # One launch, as the loop below runs it: $2 its number, $3 the executable,
  # $4 the folder for its save and messages.
  dir=$4/$2
  mkdir -p "$dir"
  rc=0
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KENO_EXIT_AFTER_FRAMES=1 XDG_DATA_HOME="$dir" \
    "$3" >"$dir/out" 2>&1 || rc=$?
  if [ $rc -ne 0 ]; then
    {
      echo "exit $rc"
      grep -v '^keno: the save file is ' "$dir/out" || true
    } >"$4/failed-$2"
  fi
  rm -rf "$dir"
  exit 0
fi

count=5000 jobs='' cpus=''
while getopts n:j:c: opt; do
  case $opt in
    n) count=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    *) sed -n '2,15s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
keno=$(realpath "${1:-build/keno}")
self=$(realpath "$0")
[ -x "$keno" ] || { echo "no executable at $keno" >&2; exit 2; }
case $count in '' | *[!0-9]*) echo "-n takes a number of launches" >&2; exit 2 ;; esac

pin=()
if [ -n "$cpus" ]; then pin=(taskset -c "$cpus"); fi
if [ -z "$jobs" ]; then jobs=$("${pin[@]}" nproc); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
seq "$count" | "${pin[@]}" xargs -P "$jobs" -I{} "$self" --one {} "$keno" "$work"
seconds=$(($(date +%s) - start))

shopt -s nullglob
failed=("$work"/failed-*)
echo "$count launches, ${#failed[@]} failed (${jobs} at once${cpus:+ on CPUs $cpus}, ${seconds} s)"
if [ ${#failed[@]} -gt 0 ]; then
  # The sound files' names vary from one failure to the next; the message
  # itself is what is counted.
  cat "${failed[@]}" | sed 's|/[^ ]*/\([^/ ]*\)|\1|g' | sort | uniq -c | sort -rn
  exit 1
fi
