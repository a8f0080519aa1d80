#!/usr/bin/env bash
# The real game in a real X window (Xvfb, software renderer) over a long
# session as a player has it, clicked through with xdotool: games at the
# fastest draw with eight numbers marked (win shows come by chance, one game
# in four), extra draws declined or now and then bought, the ad breaks as
# they come (CONTINUE, then the house ad closed once it may be), and the
# stats screen visited every few games and left standing still. Prints the peak
# resident memory (VmHWM, and the most of it sampled every tenth of a second),
# the renderer the window uses, and the credit the
# save file holds after it (500 untouched: the clicks went astray).
#
#   bench/window_session.sh KENO [GAMES]        (default 24 games)
#
# With SMAPS=FILE the process's /proc/PID/smaps at the end is copied there;
# with TRACE=FILE its resident memory is written there every tenth of a
# second, beside what the session was doing then.
#
# Needs Xvfb, xdotool and python3 (a pixel of the window is read through
# libX11 to see whether a break is up). The game runs in real time: about ten seconds a
# game. The waits are for the game's own pace (a fast draw and its show take
# some five seconds), not for the machine's.
set -uo pipefail
KENO=$1 GAMES=${2:-24}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
T=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT

# A display of our own, its number written by Xvfb to fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$T/display" 2>"$T/xvfb.log" &
pids+=($!)
for _ in $(seq 600); do [ -s "$T/display" ] && break; sleep 0.1; done
[ -s "$T/display" ] || { echo "Xvfb did not start: $(cat "$T/xvfb.log")"; exit 1; }
export DISPLAY=":$(cat "$T/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
export XDG_DATA_HOME=$T/data HOME=$T/home

"$KENO" >"$T/keno.out" 2>&1 &
game=$!
pids+=("$game")
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name '^Keno$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window: $(cat "$T/keno.out")"; exit 1; }
sleep 1
phase=$T/phase
echo start >"$phase"
# The kernel's high-water mark misses what went back by madvise (glibc's
# malloc_trim): the resident size is sampled as well.
trace=${TRACE:-$T/trace}
while kill -0 "$game" 2>/dev/null; do
  echo "$(date +%s.%N | cut -c1-12) $(grep VmRSS "/proc/$game/status" | tr -s ' \t' ' ') $(cat "$phase")"
  sleep 0.1
done >"$trace" 2>/dev/null &
pids+=($!)

# Logical points of a 960x640 window (unscaled: 1280x720 has room for it).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.3}"; }
cell() { click $((233 + 54 * (($1 - 1) % 10))) $((126 + 52 * (($1 - 1) / 10))) 0.1; }
play_screen() {  # from the title: the play screen, fastest draw, a bet, 8 numbers
  echo play >"$phase"
  click 710 510 1
  click 470 574      # speed: the fastest
  click 54 574       # a bet of one
  for n in 7 18 22 35 44 51 63 70; do cell "$n"; done
}
# The red, green and blue of the window's pixel at (x, y).
pixel() {
  python3 - "$window" "$1" "$2" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
display = x11.XOpenDisplay(None)
image = x11.XGetImage(display, int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), 1, 1,
                      0xFFFFFFFF, 2) if display else None
p = x11.XGetPixel(image, 0, 0) if image else 0
print(p >> 16 & 255, p >> 8 & 255, p & 255)
PY
}
# After a plain loss the game may hold an ad break: its green CONTINUE lies
# over the board (a cell's blue when there is none). A player touches it; a
# second and a half later the house ad covers the window, and its cross
# closes it once its three seconds' countdown has run.
ad_break() {
  local red green blue
  read -r red green blue < <(pixel 480 412)
  [ "$green" -gt 120 ] && [ "$green" -gt $((red + 40)) ] && [ "$green" -gt $((blue + 40)) ] ||
    return 0
  echo ad >"$phase"
  click 480 412 5    # CONTINUE; the spinner, then the house ad's countdown
  click 918 42 2     # the house ad closed
}
stats_visit() {  # from the play screen: the stats screen, both pages, back
  echo stats >"$phase"
  click 678 574 1    # home
  click 250 510 1    # help
  click 800 590 5    # stats, left standing
  click 800 590 5    # next page
  click 160 590 1    # previous page
  click 480 590 1    # back to help
  click 480 590 1    # back to the title
  play_screen
}

play_screen
for g in $(seq "$GAMES"); do
  echo "game $g" >"$phase"
  click 794 574 6    # start; the draw and its result
  if [ $((g % 7)) -eq 0 ]; then
    click 411 48 6   # the extra draw bought, when offered
  else
    click 271 48 3   # declined, when offered
  fi
  ad_break
  [ $((g % 6)) -eq 0 ] && stats_visit
done

[ -n "${SMAPS:-}" ] && cp "/proc/$game/smaps" "$SMAPS"
echo "peak: $(grep VmHWM "/proc/$game/status" | tr -s ' \t' ' '), sampled VmRSS at most $(awk '$3 > m {m = $3} END {print m}' "$trace") kB"
# An OpenGL renderer would have its driver mapped (Mesa's llvmpipe under Xvfb).
if grep -qE "libGLX|libGL\.so|libEGL|_dri\.so|libLLVM" "/proc/$game/maps"; then
  echo "renderer: OpenGL ($(grep -oiE "[^/]*_dri\.so" "/proc/$game/maps" | sort -u | tr '\n' ' '))"
else
  echo "renderer: SDL's software renderer (no GL library mapped)"
fi
save=$(find "$XDG_DATA_HOME" -name savedata.ini | head -n1)
[ -n "$save" ] && echo "credit after $GAMES games: $(grep -m1 '^credit=' "$save")"
exit 0
