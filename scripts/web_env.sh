# Shared by the web scripts: where the WebAssembly dependencies live and what
# Debian's emscripten needs in its environment.

KENO_WEB_CACHE=${KENO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/keno-web}
# Bump KENO_WEB_RECIPE when a build option in build_web_deps.sh changes. Each
# recipe builds in folders of its own, so that a checkout of another recipe
# (another branch, an older commit) never rebuilds this one's prefix.
KENO_WEB_RECIPE=6
KENO_WEB_PREFIX="$KENO_WEB_CACHE/prefix-r$KENO_WEB_RECIPE"
# Debian's emcc finds its node modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
