#!/usr/bin/env bash
# Builds the web version and tests it in Debian's Chromium (driven by
# playwright-core from npm, web/), served by web/serve.mjs from a subfolder
# as a static host would: the title screen, a whole game by taps, the back
# key, the save file across reloads and broken storage, screenshots compared
# with the native build's frames (build/keno_shot), and the page as an app:
# installable, offline, updated at the next launch, the turn screen, the
# progress bar and the size and time of a cold load on a slow line. Installs what is
# missing: emscripten, chromium, node and npm, the SDL2 packages for keno_shot.
#
# The SDL2 libraries for WebAssembly are built once and cached (see
# build_web_deps.sh); cache ${XDG_CACHE_HOME:-$HOME/.cache}/keno-web in CI.
# Screenshots, differences and figures go to build-web/test-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
. scripts/web_env.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${SDL_PACKAGES[@]}" emscripten chromium python3
# Node may come from elsewhere than Debian (with its own npm): keep it then.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  ensure_packages nodejs npm
fi

echo "== native frames: keno_shot"
cmake --preset default >/dev/null
cmake --build --preset default --target keno_shot

echo "== web version"
bash scripts/build_web.sh

echo "== page files (bytes: plain, gzip, brotli)"
for f in build-web/web/*.{html,js,wasm,data,webmanifest,png,ico}; do
  [ -f "$f" ] || continue
  printf '  %-26s %9d %9s %9s\n' "$(basename "$f")" "$(stat -c %s "$f")" \
    "$(stat -c %s "$f.gz" 2>/dev/null || echo -)" "$(stat -c %s "$f.br" 2>/dev/null || echo -)"
done

echo "== tests in Chromium ($(chromium --version 2>/dev/null | head -n1))"
(cd web && npm ci --no-audit --no-fund --loglevel=error)
rm -f build-web/test-output/figures.json
status=0
for test_file in web/tests/*.test.mjs; do
  node --test "$test_file" || status=1
done
if [ -f build-web/test-output/figures.json ]; then
  echo "== figures (build-web/test-output/figures.json)"
  cat build-web/test-output/figures.json
fi
exit $status
