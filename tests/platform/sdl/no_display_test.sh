#!/usr/bin/env bash
# The game started where no display answers (no X, no Wayland, no console
# graphics) says so and ends, rather than run unseen on a driver SDL fell back
# to; asked for by name, the drivers that show nothing run the game as ever.
#   tests/platform/sdl/no_display_test.sh KENO ASSET_DIR
set -uo pipefail
KENO=$1 ASSETS=$2
# On a console with a graphics device SDL could open a real screen there.
if compgen -G '/dev/dri/card*' >/dev/null; then
  echo "skipped: a graphics device (/dev/dri) could show the game"
  exit 77
fi
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
message="no display: set SDL_VIDEODRIVER=dummy to run without one"

# run [VAR=VALUE...]: the game with no display at all, its own save folder and
# a bound on its run (it must end by itself long before); stderr in $T/err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy KENO_ASSET_DIR="$ASSETS" XDG_DATA_HOME="$T/xdg" "$@" \
    timeout 60 "$KENO" >"$T/out" 2>"$T/err"
}

while IFS='|' read -r what setting; do
  rm -rf "$T/xdg"
  # shellcheck disable=SC2086
  run $setting
  rc=$?
  [ $rc -eq 1 ] || fail "$what: exit code $rc, not 1"
  grep -qxF "$message" "$T/err" || fail "$what: not said: $(cat "$T/err")"
  [ ! -e "$T/xdg/keno/keno/savedata.ini" ] || fail "$what: a save file was written"
done <<'TABLE'
SDL_VIDEODRIVER unset|
SDL_VIDEODRIVER empty|SDL_VIDEODRIVER=
TABLE

while IFS='|' read -r what setting; do
  run "$setting" KENO_EXIT_AFTER_FRAMES=5 || fail "$what: $(cat "$T/err")"
  grep -qF "$message" "$T/err" && fail "$what: refused though asked for"
done <<'TABLE'
dummy asked for|SDL_VIDEODRIVER=dummy
offscreen asked for|SDL_VIDEODRIVER=offscreen
offscreen after a display that is not there|SDL_VIDEODRIVER=x11,offscreen
TABLE

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
