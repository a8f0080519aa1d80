#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test through
# ctest: the main build (with the SDL executable), then the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${SDL_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

echo "== main build"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

echo "== address and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

echo "== the web version in Chromium"
bash scripts/test_web.sh
