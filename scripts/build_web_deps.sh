#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype and harfbuzz for WebAssembly
# with Debian's emscripten, from Debian's own source packages, into a cached
# prefix. Debian's emscripten cannot fetch its SDL ports (no network access at
# build time, and the ports are not packaged), so we build them ourselves.
#
# The sources are fetched with `apt-get source --download-only` through a
# private source list and private state folders: the system's apt
# configuration is never touched.
#
# Prints nothing but progress; the prefix is $KENO_WEB_PREFIX (see below).
# A second run with the same emscripten and the same recipe does nothing.
#
# Environment:
#   KENO_WEB_CACHE   cache folder (default ${XDG_CACHE_HOME:-$HOME/.cache}/keno-web)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
. scripts/web_env.sh

ensure_packages "${BUILD_PACKAGES[@]}" emscripten dpkg-dev

RECIPE=$KENO_WEB_RECIPE  # bump it in web_env.sh when a build option below changes
PACKAGES=(freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer)
stamp_text="recipe=$RECIPE emscripten=$(dpkg-query -W -f='${Version}' emscripten)"

if [ -f "$KENO_WEB_PREFIX/.stamp" ] && [ "$(cat "$KENO_WEB_PREFIX/.stamp")" = "$stamp_text" ]; then
  echo "web dependencies: cached in $KENO_WEB_PREFIX"
  exit 0
fi

# --- fetch the sources --------------------------------------------------------

# The mirror the system already uses for bookworm main, deb822 or one-line form.
system_mirror() {
  local uri
  uri=$(awk '/^URIs:/ && !done { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; done = 1; exit } }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
      /etc/apt/sources.list)
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

APT_DIR="$KENO_WEB_CACHE/apt"
SRC_DIR="$KENO_WEB_CACHE/src"
mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$SRC_DIR"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] $(system_mirror) bookworm main" >"$APT_DIR/sources.list"
apt_private=(
  -o Dir::Etc::SourceList="$APT_DIR/sources.list"
  -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$APT_DIR/lists"
  -o Dir::Cache="$APT_DIR/cache"
  -o Debug::NoLocking=1
)
# apt's download user cannot write into a root-owned private folder.
[ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)

need_fetch=0
for pkg in "${PACKAGES[@]}"; do
  ls "$SRC_DIR/$pkg"_*.dsc >/dev/null 2>&1 || need_fetch=1
done
if [ $need_fetch -eq 1 ]; then
  echo "== fetching Debian source packages: ${PACKAGES[*]}"
  apt-get "${apt_private[@]}" update -qq
  (cd "$SRC_DIR" && apt-get "${apt_private[@]}" source --download-only -qq "${PACKAGES[@]}")
fi

# Unpacks a source package (with Debian's patches applied) and prints its folder.
unpack() {
  local pkg=$1 dsc dir
  dsc=$(ls "$SRC_DIR/$pkg"_*.dsc | sort -V | tail -n1)
  dir="$KENO_WEB_CACHE/work-r$RECIPE/$(basename "$dsc" .dsc)"
  if [ ! -d "$dir" ]; then
    mkdir -p "$KENO_WEB_CACHE/work-r$RECIPE"
    dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  fi
  echo "$dir"
}

# --- build --------------------------------------------------------------------

rm -rf "$KENO_WEB_PREFIX"
mkdir -p "$KENO_WEB_PREFIX"

# Optimised for size: the page is downloaded by phones, and the game spends
# well under a millisecond of each frame in this code. As bitcode (-flto),
# so that the page's link drops what the game never calls across the
# libraries' own boundaries too.
size_flags="-Oz -DNDEBUG -flto"
common=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=MinSizeRel
  "-DCMAKE_C_FLAGS_MINSIZEREL=$size_flags"
  "-DCMAKE_CXX_FLAGS_MINSIZEREL=$size_flags"
  -DCMAKE_INSTALL_PREFIX="$KENO_WEB_PREFIX"
  -DCMAKE_PREFIX_PATH="$KENO_WEB_PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$KENO_WEB_PREFIX"
  -DBUILD_SHARED_LIBS=OFF
)

# build NAME SOURCE_DIR CMAKE_OPTIONS...
build() {
  local name=$1 src=$2
  shift 2
  local dir="$KENO_WEB_CACHE/build-r$RECIPE/$name"
  local start=$SECONDS
  echo "== $name"
  rm -rf "$dir"
  emcmake cmake -S "$src" -B "$dir" "${common[@]}" "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
  ninja -C "$dir" -j "$(jobs)" install >"$dir.build.log" 2>&1 || { tail -n 60 "$dir.build.log"; exit 1; }
  echo "   $((SECONDS - start)) s"
}
mkdir -p "$KENO_WEB_CACHE/build-r$RECIPE"

# freetype: only what SDL2_ttf needs to rasterise TrueType outlines: the
# TrueType driver and its tables, the grey (and mono) rasteriser and the
# auto-hinter (the game's text is hinted light). The drivers of every other
# font format would be some 200 KB of code in the page for nothing.
freetype_src=$(unpack freetype)
cat >"$freetype_src/include/freetype/config/ftmodule.h" <<'MODULES'
/* The modules of the web build (scripts/build_web_deps.sh). */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
# Nor what only other fonts than ours use: compressed and Mac fonts, glyph
# names, embedded bitmaps, colour layers, SVG glyphs, variations, the
# auto-hinter's CJK and Indic scripts. (The outlines, their hinting and the
# layout tables stay as they are: the same pixels as the native build.)
for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB \
  FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
  FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
  TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES \
  TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF AF_CONFIG_OPTION_CJK AF_CONFIG_OPTION_INDIC; do
  options_h="$freetype_src/include/freetype/config/ftoption.h"
  sed -i "s|^#define $option\$|#undef $option|" "$options_h"
  grep -q "^#undef $option\$" "$options_h" || { echo "freetype: no option $option"; exit 1; }
done
build freetype "$freetype_src" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# harfbuzz: SDL2_ttf places glyphs with it, as Debian's own SDL2_ttf does,
# so that text has the same widths and positions as in the native build.
# HB_TINY is harfbuzz's own smallest configuration: OpenType layout of
# TrueType outlines (all our fonts need), without Apple's tables, variations,
# colour, CFF or the legacy shapers. Its function names (kept for tracing,
# which is off) would stay in the page as 200 KB of strings: blanked.
build harfbuzz "$(unpack harfbuzz)" \
  -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  "-DCMAKE_CXX_FLAGS=-DHB_TINY -D__PRETTY_FUNCTION__=\\\"\\\"" \
  -DFREETYPE_LIBRARY="$KENO_WEB_PREFIX/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$KENO_WEB_PREFIX/include/freetype2"

# SDL2 itself: static, no threads (the page runs on the browser's main loop),
# no joysticks, haptics or sensors (the game is played by touch and mouse),
# nor battery, locale or URL queries (it asks none).
# Of SDL's pixel blitters only the palette ones stay (PNG palettes become
# ARGB with them): the page draws with WebGL, and what SDL converts besides
# (and the software renderer, the fallback without WebGL) its generic blitter
# does. No YUV, no run-length encoding either. Some 250 KB of code less.
build SDL2 "$(unpack libsdl2)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_A=0 -DSDL_HAVE_BLIT_N=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_BLIT_AUTO=0"

sdl=(-DSDL2_DIR="$KENO_WEB_PREFIX/lib/cmake/SDL2")

# SDL2_image: PNG through its built-in stb_image, nothing else (every other
# format is code the page would download for nothing).
build SDL2_image "$(unpack libsdl2-image)" "${sdl[@]}" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

# SDL2_ttf: our freetype and harfbuzz.
build SDL2_ttf "$(unpack libsdl2-ttf)" "${sdl[@]}" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DFREETYPE_LIBRARY="$KENO_WEB_PREFIX/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$KENO_WEB_PREFIX/include/freetype2"

# SDL2_mixer: Ogg Vorbis through stb_vorbis, the game's sounds (a WAV sound
# is still read, by SDL itself).
build SDL2_mixer "$(unpack libsdl2-mixer)" "${sdl[@]}" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF

echo "$stamp_text" >"$KENO_WEB_PREFIX/.stamp"
# Only the prefix (and the downloaded sources) are worth keeping.
rm -rf "$KENO_WEB_CACHE/work-r$RECIPE" "$KENO_WEB_CACHE/build-r$RECIPE" "$APT_DIR/lists" "$APT_DIR/cache"
echo "web dependencies: built into $KENO_WEB_PREFIX"
