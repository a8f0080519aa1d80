#!/usr/bin/env bash
# Builds the web version and serves it on http://127.0.0.1:${PORT:-8000}/ for a
# browser on this machine (Ctrl-C stops the server), with web/serve.mjs: the
# precompressed files, as a well-configured host sends them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

PORT=${PORT:-8000}
# Said before the build rather than after it.
if ! [[ $PORT =~ ^[0-9]{1,5}$ ]] || [ "$PORT" -lt 1 ] || [ "$PORT" -gt 65535 ]; then
  echo "PORT must be a port number (1 to 65535), such as PORT=8080, not \"$PORT\""
  exit 2
fi
ensure_packages "${BUILD_PACKAGES[@]}" python3
if ! command -v node >/dev/null; then
  ensure_packages nodejs
fi
bash scripts/build_web.sh
# 127.0.0.1 only: the page is for this machine's browsers, not the network's.
echo "starting the server: open http://127.0.0.1:$PORT/ in a browser on this machine (Ctrl-C stops it)"
exec node web/serve.mjs build-web/web --port "$PORT" --host 127.0.0.1
