#!/usr/bin/env bash
# Installs what the game needs, builds the game alone (the "game" preset, in
# build-game/: no tests, so nothing of theirs to install) and starts it in a
# window. One line per step; the details go to logs in build-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

own_folders "$KENO_LOG_DIR" build-game
ensure_packages "${BUILD_PACKAGES[@]}" "${SDL_PACKAGES[@]}"
continue_as_checkout_owner "$PWD/scripts/play.sh" "$@"
build_game() {
  cmake --preset game && cmake --build --preset game -j "$(jobs)"
}
rm -f "$KENO_LOG_DIR/build-game.log"
run_step "build: the game" "$KENO_LOG_DIR/build-game.log" build_game
echo "starting the game (Escape on the title screen ends it)"
exec ./build-game/keno "$@"
