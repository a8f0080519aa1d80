#!/usr/bin/env bash
# Builds the web version of the game into build-web/web/: the page
# (index.html, index.js, index.wasm, index.data), its service worker, manifest
# and icons, the house interstitial and the licences, each with a brotli and
# a gzip copy where they are smaller (see src/platform/web/finish_page.py).
# The SDL2 libraries for WebAssembly come first (once, cached; see
# build_web_deps.sh), then the game with Debian's emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
. scripts/web_env.sh

ensure_packages brotli zopfli python3 terser
bash scripts/build_web_deps.sh

BUILD_DIR=${KENO_WEB_BUILD_DIR:-build-web}
# A page without cross-origin isolation has no threads: there the house ads
# read their interstitial on the main loop, between frames (no -pthread).
emcmake cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DSDL2_DIR="$KENO_WEB_PREFIX/lib/cmake/SDL2" \
  -DCMAKE_FIND_ROOT_PATH="$KENO_WEB_PREFIX" \
  -DKENO_BUILD_TESTS=OFF -DKENO_BUILD_BENCHMARKS=OFF \
  -DKENO_HOUSE_ADS=ON >/dev/null
ninja -C "$BUILD_DIR" -j "$(jobs)" keno_web
echo "web version: $BUILD_DIR/web/"
