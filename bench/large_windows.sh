#!/bin/sh
# Large windows under Xvfb, shown as a player's window is, on the software
# renderer: the longest frame entering each screen and every frame of a game
# with its win show, in windows 960, 1920 and 3840 pixels wide (two thirds
# as tall), and the peak memory of the long session of figures.sh there.
#
#   bench/large_windows.sh [BUILD_DIR]      (default build/)
#
# Needs xvfb-run (Debian: xvfb). A loaded machine moves the times; the
# entries' `main_cpu_ms` (the main thread's own CPU time in its longest entry
# frame) moves less.
set -eu
B=${1:-build}
run() {
  xvfb-run -a -s "-screen 0 4000x2700x24" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    SDL_FRAMEBUFFER_ACCELERATION=0 "$@"
}
echo "== The longest frame entering each screen, shown window"
run "$B/bench/keno_window_bench" --benchmark_filter='BM_EnterScreenInShownWindow' 2>/dev/null |
  grep "^BM_"
echo "== Every frame of a game to two seconds into its win show, shown window"
run "$B/bench/keno_window_bench" --benchmark_filter='BM_GameFramesInShownWindow' 2>/dev/null |
  grep "^BM_"
