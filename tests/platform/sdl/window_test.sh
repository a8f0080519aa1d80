#!/usr/bin/env bash
# The game in a real X window, under Xvfb without a window manager (where
# focus and map events come that a desktop would follow with others): the
# focus moved to another window and back, the window unmapped and mapped
# again. After each the game takes clicks (a denomination chosen on the title
# screen is in the save file), and while the window is unmapped no frame runs.
# Needs Xvfb and xdotool; skipped (77) without them.
#   tests/platform/sdl/window_test.sh KENO ASSET_DIR
set -uo pipefail
KENO=$1 ASSETS=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
T=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# within SECONDS COMMAND...: runs COMMAND until it succeeds, every tenth of a
# second. The time is a guard for a machine however busy, never a measure:
# the waits below are for what they wait for.
within() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
# Wide enough for two windows side by side.
Xvfb -displayfd 3 -screen 0 2000x700x24 -nolisten tcp 3>"$T/display" 2>"$T/xvfb.log" &
pids+=($!)
within 60 test -s "$T/display" || { echo "FAIL: Xvfb did not start: $(cat "$T/xvfb.log")"; exit 1; }
export DISPLAY=":$(cat "$T/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KENO_ASSET_DIR=$ASSETS HOME=$T/home

# start NAME X [ENV...]: starts the game with its own save folder, moves its
# window to X (windows open centred, one over the other) and prints it.
start() {
  local name=$1 x=$2
  shift 2
  local before window=""
  before=$(xdotool search --onlyvisible --name '^Keno$' 2>/dev/null)
  env XDG_DATA_HOME="$T/$name" "$@" "$KENO" >"$T/$name.out" 2>&1 &
  pids+=($!)
  echo "$!" >"$T/$name.pid"
  new_window() {
    window=$(xdotool search --onlyvisible --name '^Keno$' 2>/dev/null | grep -vxF "${before:-none}" | head -n1)
    [ -n "$window" ]
  }
  within 60 new_window
  [ -n "$window" ] && xdotool windowmove --sync "$window" "$x" 30
  echo "$window"
}

# The denomination in NAME's save file becomes VALUE.
denom_becomes() {
  within 60 grep -qx "denom=$2" "$T/$1/keno/keno/savedata.ini" 2>/dev/null
}

# A click at a point of the title screen (the window is 960x640, unscaled).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
chip() {  # the x of the denomination chip for 1, 2, 5, 10, 25, 50, 100 cents
  case $1 in 1) echo 120 ;; 2) echo 240 ;; 5) echo 360 ;; 10) echo 480 ;; 25) echo 600 ;; 50) echo 720 ;; 100) echo 840 ;; esac
}
choose() { click "$1" "$(chip "$2")" 362; }

game=$(start game 0)
[ -n "$game" ] || { echo "FAIL: no window: $(cat "$T/game.out")"; exit 1; }
other=$(start other 1000)
[ -n "$other" ] || { echo "FAIL: no second window: $(cat "$T/other.out")"; exit 1; }
denom_becomes game 1 || fail "the game did not start: $(cat "$T/game.out")"

# 1. The focus on another window: the game still takes a click.
xdotool windowfocus --sync "$other"
choose "$game" 5
denom_becomes game 5 || fail "a click with the focus elsewhere did nothing"
#    And with the focus back.
xdotool windowfocus --sync "$game"
choose "$game" 10
denom_becomes game 10 || fail "a click with the focus back did nothing"

# 2. Unmapped and mapped again (focus lost on the way, never given back).
xdotool windowunmap --sync "$game"
sleep 0.5
xdotool windowmap --sync "$game"
choose "$game" 25
denom_becomes game 25 || fail "a click after the window was mapped again did nothing"

# 3. While unmapped nothing runs: the game's count of frames (asked for with
#    SIGUSR1) stands still however long the window stays unmapped, and goes
#    on once it is mapped again.
# answer_of NAME: "FRAME paused" or "FRAME running", as NAME's game answers
# SIGUSR1.
answer_of() {
  local out="$T/$1.out" pid asked
  pid=$(cat "$T/$1.pid")
  asked=$(grep -c '^keno: frame ' "$out")
  kill -USR1 "$pid" || return 1
  answered() { [ "$(grep -c '^keno: frame ' "$out")" -gt "$asked" ]; }
  within 60 answered || return 1
  grep '^keno: frame ' "$out" | tail -n1 | cut -d' ' -f3-
}
counted=$(start counted 1000 KENO_FRAME_SIGNAL=1)
if [ -z "$counted" ]; then
  fail "no window for the counted run: $(cat "$T/counted.out")"
else
  xdotool windowunmap --sync "$counted"
  # The game hears of it at its next iteration, and says so: its frame then
  # is the one that must stand.
  stopped() {
    local a
    a=$(answer_of counted) || return 1
    [ "${a#* }" = paused ] && echo "${a% *}" >"$T/stood"
  }
  if ! within 60 stopped; then
    fail "the game did not stop when its window was unmapped: $(cat "$T/counted.out")"
  else
    sleep 3
    [ "$(answer_of counted)" = "$(cat "$T/stood") paused" ] ||
      fail "the game ran on while its window stayed unmapped: $(cat "$T/counted.out")"
    xdotool windowmap --sync "$counted"
    ran_on() {
      local a
      a=$(answer_of counted) || return 1
      [ "${a% *}" != "$(cat "$T/stood")" ] && [ "${a#* }" = running ]
    }
    within 60 ran_on || fail "the game did not run again once mapped: $(cat "$T/counted.out")"
  fi
fi

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
