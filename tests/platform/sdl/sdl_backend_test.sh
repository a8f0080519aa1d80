#!/usr/bin/env bash
# The SDL backend end to end, without a display (SDL's dummy drivers): the
# screenshot tool, the game's own executable, its asset checks, a missing audio
# device and a missing save folder.
#   tests/sdl_backend_test.sh KENO KENO_SHOT ASSET_DIR
set -uo pipefail
KENO=$1 SHOT=$2 ASSETS=$3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KENO_ASSET_DIR=$ASSETS
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Width and height of a PNG, from its header.
png_size() {
  local b; b=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(( (b[2] << 8) + b[3] ))x$(( (b[6] << 8) + b[7] ))"
}

# A copy of the assets to break, one file at a time.
broken_assets() {
  rm -rf "$T/assets" && cp -r "$ASSETS" "$T/assets"
}

script=(touch:Play touch:Normal7 touch:Normal30 frames:20 shot:"$T/a.png")

# 1. The screenshot tool plays a script and saves a 960x640 picture.
"$SHOT" "${script[@]}" >"$T/out" 2>&1 || fail "keno_shot script: $(cat "$T/out")"
[ "$(png_size "$T/a.png")" = 960x640 ] || fail "shot size $(png_size "$T/a.png")"

# 2. Same script, same seed: the same picture, byte for byte.
"$SHOT" "${script[@]/$T\/a.png/$T/b.png}" >/dev/null 2>&1
cmp -s "$T/a.png" "$T/b.png" || fail "two runs of one script differ"

# 3. At --scale 2 the picture is 1920x1280.
"$SHOT" --scale 2 shot:"$T/c.png" >/dev/null 2>&1
[ "$(png_size "$T/c.png")" = 1920x1280 ] || fail "scaled shot size $(png_size "$T/c.png")"

# 4. An action on something that is not on screen fails, naming it.
if "$SHOT" touch:StartRoll >"$T/out" 2>&1; then fail "touch of an absent object passed"; fi
grep -q "no StartRoll" "$T/out" || fail "absent object not named: $(cat "$T/out")"

# 5. Input as the window takes it. A finger on a touch screen (the finger event
#    and SDL's mouse echo of it) is one touch: the cell is marked, not marked
#    and unmarked again.
out=$("$SHOT" touch:Play set:bet=1 finger:233,126 print:numberspicked tap:287,126 print:numberspicked 2>&1)
[ "$out" = "$(printf 'numberspicked=1\nnumberspicked=2')" ] || fail "finger and click touches: $out"
#    In a 16:9 window the picture is letterboxed: a click in a bar touches
#    nothing, a click on PLAY where it is drawn reaches it.
out=$("$SHOT" --window 1280x720 click:99,573 click:1181,573 print:screen click:898,573 print:screen 2>&1)
[ "$out" = "$(printf 'screen=GameStart\nscreen=ClassicRoom')" ] || fail "letterboxed clicks: $out"
#    A held Escape repeating is not another press; the Android back key is one;
#    Escape on the title screen ends the app.
out=$("$SHOT" touch:Play event:back-repeat frames:1 print:screen event:android-back frames:1 print:screen back 2>&1)
[ "$out" = "$(printf 'screen=ClassicRoom\nscreen=GameStart\nthe game asked to end')" ] || fail "back key: $out"
#    In the background, minimised or unfocused nothing runs; the events may
#    repeat; the game goes on once every reason is gone.
out=$("$SHOT" event:background event:background frames:60 print:frame event:foreground frames:1 print:frame \
  event:minimise event:focus-lost frames:5 event:restore frames:5 print:frame event:focus-gained frames:5 print:frame 2>&1)
[ "$out" = "$(printf 'frame=1 paused=1\nframe=2 paused=0\nframe=2 paused=1\nframe=7 paused=0')" ] ||
  fail "pausing: $out"

#    The graphics device lost (a phone back from the background): every
#    texture is made again and the screen looks as before.
"$SHOT" touch:Play touch:Normal7 frames:5 shot:"$T/d1.png" event:device-reset shot:"$T/d2.png" >/dev/null 2>&1
cmp -s "$T/d1.png" "$T/d2.png" || fail "the screen after a device reset differs"

# 6. A missing image, an image of the wrong size, a missing sound, a missing
#    font: the game says which file and exits non-zero, for the game as well.
check_broken() {  # what, file named in the message, command to break the copy
  local what=$1 named=$2
  shift 2
  broken_assets
  "$@"
  for exe in "$KENO" "$SHOT"; do
    KENO_ASSET_DIR=$T/assets KENO_EXIT_AFTER_FRAMES=5 XDG_DATA_HOME=$T/xdg \
      "$exe" >"$T/out" 2>&1
    local rc=$?
    [ $rc -ne 0 ] && [ $rc -lt 128 ] || fail "$what: $(basename "$exe") exit code $rc"
    grep -q "$named" "$T/out" || fail "$what: $(basename "$exe") did not name $named: $(cat "$T/out")"
  done
}
check_broken "missing image" "ball7.png" rm "$T/assets/images/ball7.png"
check_broken "wrong-size image" "wheel.png.*expected" cp "$T/a.png" "$T/assets/images/wheel.png"
check_broken "missing sound" "Ding.ogg" rm "$T/assets/sounds/Ding.ogg"
check_broken "missing font" "DejaVuSans-Subset.ttf" rm "$T/assets/fonts/DejaVuSans-Subset.ttf"

# 7. The game runs, and keeps savedata.ini in SDL's pref path under XDG_DATA_HOME.
KENO_EXIT_AFTER_FRAMES=30 XDG_DATA_HOME=$T/xdg "$KENO" >"$T/out" 2>&1 || fail "keno run: $(cat "$T/out")"
grep -q '^credit *= *500' "$T/xdg/keno/keno/savedata.ini" 2>/dev/null ||
  fail "no savedata.ini with the first-launch credit in the pref path"

# 8. No audio device: the game plays on, silent.
SDL_AUDIODRIVER=no-such-driver KENO_EXIT_AFTER_FRAMES=30 XDG_DATA_HOME=$T/xdg "$KENO" >"$T/out" 2>&1 ||
  fail "keno without audio: $(cat "$T/out")"
grep -q "silent" "$T/out" || fail "no word of playing silent: $(cat "$T/out")"

# 9. No folder for the save file: the game plays on, keeping nothing.
HOME=/dev/null XDG_DATA_HOME=/dev/null/none KENO_EXIT_AFTER_FRAMES=30 "$KENO" >"$T/out" 2>&1 ||
  fail "keno without a save folder: $(cat "$T/out")"
grep -q "nothing will be kept" "$T/out" || fail "no word of the missing save folder: $(cat "$T/out")"

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
