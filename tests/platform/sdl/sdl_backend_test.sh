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
#    In the background, hidden or minimised nothing runs; the events may
#    repeat; the game goes on once every reason is gone. Losing the focus is
#    no reason. A click reaches only a window on screen: it runs the game
#    whatever came before, and counts (PLAY is at 710,508).
while IFS='|' read -r what script expect; do
  # shellcheck disable=SC2086
  out=$("$SHOT" $script 2>&1)
  [ "$out" = "$(printf "$expect")" ] || fail "pausing, $what: $out"
done <<'TABLE'
background, twice, then foreground|event:background event:background frames:60 print:frame event:foreground frames:1 print:frame|frame=1 paused=1\nframe=2 paused=0
minimised, then restored|event:minimise frames:5 print:frame event:restore frames:5 print:frame|frame=1 paused=1\nframe=6 paused=0
hidden, then shown|event:hide frames:5 print:frame event:show frames:5 print:frame|frame=1 paused=1\nframe=6 paused=0
hidden, then drawn on screen again|event:hide frames:5 event:expose frames:5 print:frame|frame=6 paused=0
hidden and in the background, both must go|event:hide event:background event:show frames:5 print:frame event:foreground frames:5 print:frame|frame=1 paused=1\nframe=6 paused=0
unfocused, it plays on|event:focus-lost frames:5 print:frame event:focus-gained frames:5 print:frame|frame=6 paused=0\nframe=11 paused=0
a click on a window that was minimised|event:minimise event:focus-lost frames:5 click:710,508 print:screen print:frame|screen=ClassicRoom\nframe=2 paused=0
a click on an app in the background|event:background click:710,508 print:screen|screen=ClassicRoom
TABLE

#    The graphics device lost (a phone back from the background): every
#    texture is made again and the screen looks as before.
"$SHOT" touch:Play touch:Normal7 frames:5 shot:"$T/d1.png" event:device-reset shot:"$T/d2.png" >/dev/null 2>&1
cmp -s "$T/d1.png" "$T/d2.png" || fail "the screen after a device reset differs"

# 6. A missing image, an image of the wrong size, a missing or unreadable sound,
#    a missing font: the game says which file and exits non-zero, for the game
#    as well.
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
#    A sound whose file is there but cut short: it cannot be decoded, and says so.
check_broken "unreadable sound" "cannot read sound .*Lose.ogg" \
  truncate -s 100 "$T/assets/sounds/Lose.ogg"
check_broken "missing font" "DejaVuSans-Subset.ttf" rm "$T/assets/fonts/DejaVuSans-Subset.ttf"

# 7. The game runs, and keeps savedata.ini in keno/keno/ of the per-user data
#    folder by the XDG rules: $XDG_DATA_HOME, unless unset, empty or relative
#    (which all count as unset), else $HOME/.local/share; folders private.
while IFS='|' read -r what xdg expect; do
  rm -rf "$T/home" "$T/xdg"
  if [ "$xdg" = unset ]; then
    env -u XDG_DATA_HOME HOME="$T/home" KENO_EXIT_AFTER_FRAMES=30 "$KENO" >"$T/out" 2>&1
  else
    HOME="$T/home" XDG_DATA_HOME="$xdg" KENO_EXIT_AFTER_FRAMES=30 "$KENO" >"$T/out" 2>&1
  fi || fail "keno run, $what: $(cat "$T/out")"
  grep -q '^credit *= *500' "$T/$expect/keno/keno/savedata.ini" 2>/dev/null ||
    fail "$what: no savedata.ini with the first-launch credit in $expect/keno/keno"
  [ "$(stat -c %a "$T/$expect/keno" 2>&1)" = 700 ] || fail "$what: the data folder is not private"
  grep -qxF "keno: the save file is $T/$expect/keno/keno/savedata.ini" "$T/out" ||
    fail "$what: the save file's place not said: $(cat "$T/out")"
done <<TABLE
XDG_DATA_HOME set|$T/xdg|xdg
XDG_DATA_HOME empty||home/.local/share
XDG_DATA_HOME relative|xdg|home/.local/share
XDG_DATA_HOME unset|unset|home/.local/share
TABLE

#    A link in the save file's place (to a private file of the user's) is set
#    aside unread, the link itself; its target is never read or written.
rm -rf "$T/xdg" && mkdir -p "$T/xdg/keno/keno"
printf '[prefs]\ndenom=25\nfirstlaunch=1\n[fakemoney]\ncredit=12345\n[secret]\npin=2468\n' >"$T/private"
chmod 600 "$T/private"
cp -p "$T/private" "$T/private.copy"
save=$T/xdg/keno/keno/savedata.ini
ln -s "$T/private" "$save"
KENO_EXIT_AFTER_FRAMES=30 XDG_DATA_HOME=$T/xdg "$KENO" >"$T/out" 2>&1 || fail "keno on a link: $(cat "$T/out")"
[ "$(readlink "$save.bad-1")" = "$T/private" ] || fail "the link was not set aside as it was"
[ -f "$save" ] && [ ! -L "$save" ] || fail "no regular save file after the link"
grep -q '^credit *= *500' "$save" || fail "the linked file was read: $(cat "$save")"
grep -q '2468\|12345' "$save" && fail "the private file's text went into the save file"
cmp -s "$T/private" "$T/private.copy" && [ "$(stat -c %a "$T/private")" = 600 ] ||
  fail "the link's target changed"

#    A damaged save file is set aside, and said once on stderr with the name
#    it was kept as.
rm -rf "$T/xdg" && mkdir -p "$T/xdg/keno/keno"
printf '[prefs]\ndenom=\001\002\000\n' >"$T/xdg/keno/keno/savedata.ini"
KENO_EXIT_AFTER_FRAMES=30 XDG_DATA_HOME=$T/xdg "$KENO" >"$T/out" 2>&1 || fail "keno on a damaged save: $(cat "$T/out")"
[ "$(grep -cF "keno: $T/xdg/keno/keno/savedata.ini could not be read; it was kept as $T/xdg/keno/keno/savedata.ini.bad-1" "$T/out")" = 1 ] ||
  fail "damaged save not said once on stderr: $(cat "$T/out")"
[ -f "$T/xdg/keno/keno/savedata.ini.bad-1" ] || fail "damaged save not kept as savedata.ini.bad-1"

# 8. No audio device: the game plays on, silent.
SDL_AUDIODRIVER=no-such-driver KENO_EXIT_AFTER_FRAMES=30 XDG_DATA_HOME=$T/xdg "$KENO" >"$T/out" 2>&1 ||
  fail "keno without audio: $(cat "$T/out")"
grep -q "silent" "$T/out" || fail "no word of playing silent: $(cat "$T/out")"

# 9. A save that cannot be written: the game plays on, and says why on stderr
#    once (its first launch tries several writes).
printf 'not a folder' >"$T/afile"
mkdir -p "$T/ro/keno/keno" && chmod 555 "$T/ro/keno/keno" && chmod 755 "$T"
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  # Permission bits do not bind root: the read-only folder is tried as nobody.
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # The build may lie where nobody cannot reach it (a clone in /root): nobody
  # runs a copy of the game and its assets from the test's own folder.
  mkdir -p "$T/nobody" && cp "$KENO" "$T/nobody/keno" && cp -r "$ASSETS" "$T/nobody/assets"
  chmod -R a+rX "$T/nobody"
fi
while IFS='|' read -r what run said; do
  case "$run" in
    no-home) env -u HOME -u XDG_DATA_HOME KENO_EXIT_AFTER_FRAMES=30 "$KENO" >"$T/out" 2>&1 ;;
    file) HOME=$T/home XDG_DATA_HOME=$T/afile KENO_EXIT_AFTER_FRAMES=30 "$KENO" >"$T/out" 2>&1 ;;
    read-only)
      if [ "$(id -u)" -eq 0 ] && [ ${#as_user[@]} -eq 0 ]; then
        echo "skipped: $what (root, and no setpriv)"
        continue
      fi
      if [ ${#as_user[@]} -gt 0 ]; then
        "${as_user[@]}" env HOME="$T/home" XDG_DATA_HOME="$T/ro" KENO_EXIT_AFTER_FRAMES=30 \
          KENO_ASSET_DIR="$T/nobody/assets" "$T/nobody/keno" >"$T/out" 2>&1
      else
        env HOME="$T/home" XDG_DATA_HOME="$T/ro" KENO_EXIT_AFTER_FRAMES=30 "$KENO" >"$T/out" 2>&1
      fi ;;
  esac || fail "keno, $what: $(cat "$T/out")"
  [ "$(grep -c "$said" "$T/out")" = 1 ] ||
    fail "$what: not said once that progress cannot be saved: $(cat "$T/out")"
done <<TABLE
no home folder|no-home|no folder for the save file.*progress cannot be saved
a file in the data folder's place|file|progress cannot be saved in .*: a file stands where its folder should be
a read-only save folder|read-only|progress cannot be saved in .*: its folder is read-only
TABLE
chmod 755 "$T/ro/keno/keno"

#    A limit on the size of files (ulimit -f 0): the first save's write fails
#    as any failed write does, said once; the game is not ended by SIGXFSZ
#    and leaves no temporary file behind.
rm -rf "$T/fs"
out=$( (ulimit -f 0 && HOME=$T/home XDG_DATA_HOME=$T/fs KENO_EXIT_AFTER_FRAMES=30 "$KENO" 2>&1); echo "exit $?")
case "$out" in *"exit 0") ;; *) fail "keno under ulimit -f 0: $out" ;; esac
[ "$(grep -c "progress cannot be saved in .*savedata.ini: the file size limit is reached" <<<"$out")" = 1 ] ||
  fail "file size limit: not said once that progress cannot be saved: $out"
leftover=$(find "$T/fs" -name '*.tmp*' 2>/dev/null)
[ -z "$leftover" ] || fail "file size limit: temporary files left: $leftover"

# 10. KENO_EXIT_AFTER_FRAMES is a positive whole number of frames, or refused.
while IFS= read -r value; do
  KENO_EXIT_AFTER_FRAMES=$value XDG_DATA_HOME=$T/xdg timeout 20 "$KENO" >"$T/out" 2>&1
  rc=$?
  [ $rc -eq 2 ] && grep -qF "not \"$value\"" "$T/out" ||
    fail "KENO_EXIT_AFTER_FRAMES='$value' not refused (exit $rc): $(cat "$T/out")"
done <<'TABLE'
-1
0
abc
1e3
 5
30 frames
18446744073709551616
TABLE

# 11. A whole game by keys alone, as the window takes them: PLAY by Shift+Tab,
# BET MAX, four numbers by the arrows and Enter, START by its letter, the
# offer's BUY by X; the save shows the game, and a key on an absent name fails.
keys=(key:Shift+Tab focus key:Return frames:2 key:m key:Tab key:Return key:Right key:Return
      key:Right key:Space key:Down key:Return focus
      queue:1,2,13,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57 key:s until:Additional
      queue:3,61,62 key:x gone:BonusFlash frames:2 print:paid print:credit)
rm -rf "$T/keys"
"$SHOT" --save "$T/keys" "${keys[@]}" >"$T/out" 2>&1 || fail "keno_shot keys: $(cat "$T/out")"
grep -qx "focus=Play" "$T/out" && grep -qx "focus=Normal13" "$T/out" && grep -qx "paid=310" "$T/out" ||
  fail "keno_shot keys: not the game scripted: $(cat "$T/out")"
grep -qx "wins=1" "$T/keys/savedata.ini" && grep -qx "extrachances=1" "$T/keys/savedata.ini" ||
  fail "keno_shot keys: the save does not show the game: $(cat "$T/keys/savedata.ini")"
if "$SHOT" key:NoSuchKey >"$T/out" 2>&1; then fail "key:NoSuchKey passed"; fi

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
