#!/usr/bin/env bash
# Builds the web version and serves it on http://127.0.0.1:${PORT:-8000}/ for a
# browser on this machine (Ctrl-C stops the server), with web/serve.mjs: the
# precompressed files, as a well-configured host sends them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" python3
if ! command -v node >/dev/null; then
  ensure_packages nodejs
fi
bash scripts/build_web.sh
PORT=${PORT:-8000}
echo "Open http://127.0.0.1:$PORT/ in a browser (Ctrl-C to stop)."
exec node web/serve.mjs build-web/web --port "$PORT" --host 127.0.0.1
