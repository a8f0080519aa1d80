#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${SDL_PACKAGES[@]}"
cmake --preset default >/dev/null
cmake --build --preset default --target keno
exec ./build/keno "$@"
