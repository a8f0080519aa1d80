#!/usr/bin/env bash
# Builds the web version and serves it on http://127.0.0.1:${PORT:-8000}/ for a
# browser on this machine (Ctrl-C stops the server).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" python3
bash scripts/build_web.sh
PORT=${PORT:-8000}
echo "Open http://127.0.0.1:$PORT/ in a browser (Ctrl-C to stop)."
cd build-web/web
exec python3 -m http.server "$PORT" --bind 127.0.0.1
