#!/bin/sh
# Every figure of bench/FIGURES.md for one build, with the project's own
# commands: Google Benchmark (keno_bench, keno_window_bench), callgrind
# (bench/instructions.sh), /usr/bin/time -v and keno-par.
#
#   bench/figures.sh [BUILD_DIR]      (default build/)
#
# Needs valgrind, xvfb-run and xdotool (Debian: valgrind, xvfb, xdotool). A
# loaded machine moves the times; the instruction counts stay.
set -eu
B=${1:-build}
HERE=$(dirname "$0")
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
median() { "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E "_median"; }

# A whole game: the title, help and play screens and a game with an extra draw.
GAME="frames:30 touch:Info frames:30 touch:Return frames:30 touch:Play
  frames:30 set:bet=5 touch:Normal7 touch:Normal18 touch:Normal22 touch:Normal35 touch:Normal44
  touch:Normal51 touch:Normal63 touch:Normal70
  queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,41,66 touch:StartRoll
  until:Additional,3000 frames:30 touch:Additional until:Crown,3000 frames:120
  touch:HomeButton frames:30"
echo "== Peak RSS of a whole game played by keno_shot (title, help, play, a game with an extra draw)"
# shellcheck disable=SC2086 # the script's steps are words
/usr/bin/time -v "$B/keno_shot" $GAME 2>&1 >/dev/null | grep "Maximum resident"
echo "== The same, every image decoded ahead first (what a window holds from its first second on)"
# shellcheck disable=SC2086
/usr/bin/time -v "$B/keno_shot" decoded $GAME 2>&1 >/dev/null | grep "Maximum resident"

# A long session as a player has it: several games with win shows and an
# extra draw, the stats screen visited three times and left standing still,
# every frame presented as the game's loop presents it (--present).
MARKS="touch:Normal7 touch:Normal18 touch:Normal22 touch:Normal35 touch:Normal44
  touch:Normal51 touch:Normal63 touch:Normal70"
DECLINE="until:CancelAdditional,3000 frames:10 touch:CancelAdditional frames:400"
WIN="queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,70,7 touch:StartRoll $DECLINE"
BIG="queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,22,70,7 touch:StartRoll $DECLINE"
EXTRA="queue:18,5,44,60,71,12,38,9,77,33,26,63,1,49,55,80,14,29,70,66 touch:StartRoll
  until:Additional,3000 frames:10 queue:7,24,58 touch:Additional frames:500"
LOSS="queue:21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40 touch:StartRoll
  until:Crown,3000 frames:200"
STATS="touch:HomeButton frames:30 touch:Info frames:30 touch:Stats frames:300 touch:StatsNext
  frames:300 touch:StatsPrev frames:60 touch:StatsReturn frames:30 touch:Return frames:30
  touch:Play frames:30 set:bet=5 set:speedpick=3 $MARKS"
SESSION="frames:60 touch:Play frames:30 set:bet=5 set:speedpick=3 $MARKS $WIN $LOSS $BIG $STATS
  $EXTRA $WIN $STATS $BIG $LOSS $EXTRA $STATS $WIN $BIG frames:600 $STATS"
for size in 960x640 1920x1280 3840x2560; do
  echo "== Peak RSS of a long session, every frame presented, window $size"
  # shellcheck disable=SC2086
  /usr/bin/time -v "$B/keno_shot" --present --window "$size" $SESSION 2>&1 >/dev/null |
    grep "Maximum resident"
done

echo "== Peak RSS of the real game clicked through a long session in an Xvfb window, 960x640"
"$HERE/window_session.sh" "$B/keno"

echo "== A changed frame of the window: update, paint, present (dummy driver)"
median "$B/bench/keno_window_bench" --benchmark_filter='BM_ChangedFrame'
"$HERE/instructions.sh" "$B/bench/keno_window_bench" BM_ChangedFrame changed_frame 1

echo "== The longest frame on entering the help and the play screen"
median "$B/bench/keno_window_bench" --benchmark_filter='BM_EnterScreen/'

echo "== The longest frame entering each screen, windows of 960 and 1920 pixels wide"
"$B/bench/keno_window_bench" --benchmark_filter='BM_EnterScreenIn/' 2>/dev/null | grep "^BM_"

echo "== Large windows under Xvfb: entries and a game's frames at 960, 1920 and 3840 wide"
"$HERE/large_windows.sh" "$B"
echo "== A screen's picture scaled smoothly to 1920 and 3840 wide, part by part"
"$B/bench/keno_window_bench" --benchmark_filter='BM_ScaleScreenPicture' 2>/dev/null | grep "^BM_"

echo "== The longest frame of a game from its start to its win show"
median "$B/bench/keno_window_bench" --benchmark_filter='BM_WinShowStart'

echo "== Launch to the first frame on screen, in the process (dummy driver)"
median "$B/bench/keno_window_bench" --benchmark_filter='BM_WindowLaunch'
echo "== exec to first present (dummy driver)"
"$HERE/first_present.sh" "$B/keno" 20

echo "== Headless frame mid-draw, and the headless launch"
median "$B/bench/keno_bench" --benchmark_filter='BM_PlayFrameMidDraw|BM_Launch'
"$HERE/instructions.sh" "$B/bench/keno_bench" BM_PlayFrameMidDraw Harness::frame 1

echo "== Simulator, one thread"
"$B/tools/keno-par" --simulate 20000 --threads 1 --strategy optimal --seed 1 | grep "thread 0"

echo "== CPU of the main loop under Xvfb (share of one core)"
xvfb-run -a -s "-screen 0 1280x720x24" env SDL_VIDEODRIVER=x11 \
  "$B/bench/keno_window_bench" --benchmark_filter=Loop 2>/dev/null | grep -E "^BM_Loop"

echo "== The floor: a bare SDL2 window (keno_empty_window)"
/usr/bin/time -v "$B/bench/keno_empty_window" 2>&1 | grep "Maximum resident"
start=$(date +%s%N)
for i in 1 2 3 4 5 6 7 8 9 10; do "$B/bench/keno_empty_window"; done
echo "exec to first present: $(( ($(date +%s%N) - start) / 10000 )) us (mean of 10 runs)"
xvfb-run -a -s "-screen 0 1280x720x24" env SDL_VIDEODRIVER=x11 \
  /usr/bin/time -f "CPU at 60 Hz for 20 s: %U s user + %S s system" "$B/bench/keno_empty_window" 20
