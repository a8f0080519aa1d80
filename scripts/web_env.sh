# Shared by the web scripts: where the WebAssembly dependencies live and what
# Debian's emscripten needs in its environment.

KENO_WEB_CACHE=${KENO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keno-web}
KENO_WEB_PREFIX="$KENO_WEB_CACHE/prefix"
# Debian's emcc finds its node modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
