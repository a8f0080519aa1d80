# The web build: the same game and the same SDL backend as the desktop build,
# compiled with emscripten and linked into a page (index.html, .js, .wasm and
# .data with the assets) in ${PROJECT_BINARY_DIR}/web. Only the main loop
# hand-over, the save file's storage and the page itself are the web's own.
#
# SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype and harfbuzz come from a prefix built
# by scripts/build_web_deps.sh; configure with
#   -DSDL2_DIR=<prefix>/lib/cmake/SDL2 -DCMAKE_FIND_ROOT_PATH=<prefix>
# so that the sysroot's sdl2-config (which asks for emscripten's SDL port) is
# never picked. SDL2's own CMake package is sound; those of the other three
# ask for the system libraries they were not built with (libjpeg, libpng), so
# they are linked by path.

find_package(SDL2 2.0.20 REQUIRED CONFIG)
# The game's code as bitcode too, like the libraries' (build_web_deps.sh):
# the page's link then optimises it with them as one program, for size.
target_compile_options(keno_flags INTERFACE -flto)
target_link_options(keno_flags INTERFACE -flto)
cmake_path(GET SDL2_DIR PARENT_PATH _keno_web_lib_cmake)
cmake_path(GET _keno_web_lib_cmake PARENT_PATH _keno_web_lib)
cmake_path(GET _keno_web_lib PARENT_PATH KENO_WEB_PREFIX)
foreach(_lib SDL2_ttf SDL2_image SDL2_mixer freetype harfbuzz)
  if(NOT EXISTS ${KENO_WEB_PREFIX}/lib/lib${_lib}.a)
    message(FATAL_ERROR "${KENO_WEB_PREFIX}/lib/lib${_lib}.a is missing: run scripts/build_web_deps.sh")
  endif()
endforeach()

file(GLOB KENO_SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
list(FILTER KENO_SDL_SOURCES EXCLUDE REGEX "/main\\.cpp$")
# A page has no threads: the table's pictures are decoded between paints,
# and a paint's parts are all scaled by the paint itself.
list(FILTER KENO_SDL_SOURCES EXCLUDE REGEX "/table_decoder_threads\\.cpp$")
list(FILTER KENO_SDL_SOURCES EXCLUDE REGEX "/paint_helpers_threads\\.cpp$")
add_library(keno_sdl STATIC ${KENO_SDL_SOURCES})
keno_include_root(keno_sdl PUBLIC platform/sdl)
target_include_directories(keno_sdl PRIVATE ${KENO_GENERATED_DIR})
target_include_directories(keno_sdl PUBLIC ${KENO_WEB_PREFIX}/include/SDL2)
# SDL_ttf needs harfbuzz and freetype after it, and everything needs SDL2 last.
target_link_libraries(keno_sdl PUBLIC keno_game keno_posix
                      ${KENO_WEB_PREFIX}/lib/libSDL2_ttf.a ${KENO_WEB_PREFIX}/lib/libharfbuzz.a
                      ${KENO_WEB_PREFIX}/lib/libfreetype.a ${KENO_WEB_PREFIX}/lib/libSDL2_image.a
                      ${KENO_WEB_PREFIX}/lib/libSDL2_mixer.a SDL2::SDL2 PRIVATE keno_flags)
if(TARGET keno_house_ads)
  target_link_libraries(keno_sdl PUBLIC keno_house_ads)
endif()

set(_web src/platform/web)
add_executable(keno_web ${_web}/web_main.cpp)
keno_include_root(keno_web PRIVATE platform/web)
target_include_directories(keno_web PRIVATE ${KENO_GENERATED_DIR})
target_link_libraries(keno_web PRIVATE keno_sdl keno_flags)
set_target_properties(keno_web PROPERTIES
  OUTPUT_NAME index
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/web)

# The data package holds what the game needs for its first frame, and only
# that: the title screen's pictures, sounds and fonts. The tables' other
# pictures, sounds and font files are in later.data, which the page fetches once
# the first frame is on screen (a frame that needs one of those pictures
# before they have come is held: Options::later_pictures). The licences go beside the page, the house
# interstitial is fetched when the first ad break asks for it, and the
# window icon is the desktop's (see finish_page.py).
file(GLOB _images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/images/*.png)
list(FILTER _images EXCLUDE REGEX "/icon\\.png$")
file(GLOB _fonts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/fonts/*.ttf)
file(GLOB _sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/sounds/*.ogg
     ${PROJECT_SOURCE_DIR}/assets/sounds/*.wav)
# Which are the title's comes from the image and sound tables, through
# a tool built from it and run under node (plainly: the emulator emscripten's
# toolchain names asks for an option today's node refuses).
add_executable(keno_picture_lists ${_web}/picture_lists.cpp)
target_link_libraries(keno_picture_lists PRIVATE keno_runtime keno_flags)
# Compiled as it loads: the async path of this emscripten fetch()es the
# file, which node cannot do by path.
target_link_options(keno_picture_lists PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0)
find_program(KENO_NODE NAMES node nodejs REQUIRED)
set(_picture_lists ${PROJECT_BINARY_DIR}/picture_lists.txt)
add_custom_command(OUTPUT ${_picture_lists}
  COMMAND ${KENO_NODE} $<TARGET_FILE:keno_picture_lists> ${_picture_lists}
  DEPENDS keno_picture_lists
  VERBATIM)
# The pictures go in as pack_pictures.py writes them (the same pixels, packed
# for the packages' brotli), with the sounds and the fonts: the title's into
# a folder the first package holds whole, the others into later.data.
set(_web_pictures ${PROJECT_BINARY_DIR}/web-first)
set(_later ${PROJECT_BINARY_DIR}/web/later.data)
find_program(KENO_PYTHON3 NAMES python3 REQUIRED)
# The stamp changes with the folder's pictures: the page is linked again then.
add_custom_command(OUTPUT ${_later} ${_web_pictures}.stamp
  COMMAND ${KENO_PYTHON3} ${PROJECT_SOURCE_DIR}/src/platform/web/pack_pictures.py
          ${_picture_lists} ${_web_pictures} ${_later} ${_images} ${_sounds} ${_fonts}
  DEPENDS ${_images} ${_sounds} ${_fonts} ${_picture_lists} ${PROJECT_SOURCE_DIR}/src/platform/web/pack_pictures.py
  VERBATIM)
add_custom_target(keno_web_pictures DEPENDS ${_later})
add_dependencies(keno_web keno_web_pictures)
set(_preload "SHELL:--preload-file ${_web_pictures}@/assets")
set(_packed_images ${_later} ${_web_pictures}.stamp)

# The page is rebuilt when its shell, its scripts or any file it holds or
# serves beside it changes.
set(_page_sources shell.html page.js a11y.js ad_network.js sw.js manifest.webmanifest finish_page.py
    minify_page.py library_funcs.json library_pixel_ratio.js picture.js)
list(TRANSFORM _page_sources PREPEND ${PROJECT_SOURCE_DIR}/${_web}/)
file(GLOB _page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/web/*
     ${PROJECT_SOURCE_DIR}/assets/ads/* ${PROJECT_SOURCE_DIR}/assets/fonts/*)
set_property(TARGET keno_web APPEND PROPERTY LINK_DEPENDS
  ${_page_sources} ${_packed_images} ${_sounds} ${_page_files})

target_link_options(keno_web PRIVATE
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/${_web}/shell.html"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/${_web}/page.js"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/${_web}/a11y.js"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/${_web}/ad_network.js"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/${_web}/picture.js"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/${_web}/library_pixel_ratio.js"
  ${_preload}
  -lidbfs.js
  # The linker's own pass over the whole program, for size: 6 KB of the
  # download less than -Os.
  -Oz
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # SDL's renderer draws with the core of WebGL 1 alone. Enabled by default,
  # every extension the browser offers is asked for as the context is made,
  # each a round trip to the GPU's process: half of the renderer's start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # Debian's emcc cannot minify the page (a packaging fault); it is small.
  -sMINIFY_HTML=0
  # SDL2's audio and timers call these from JavaScript; without them here the
  # linker drops them. (Their names start with '$', which CMake cannot pass
  # through to the shell unharmed: they are read from a file.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/${_web}/library_funcs.json
  -sEXPORTED_FUNCTIONS=_main,_keno_web_start_piece,_keno_web_back,_keno_web_pictures_arrived,_keno_web_probe,_keno_web_area,_keno_web_reset_times,_keno_web_set_background,_keno_web_set_hidden,_keno_a11y_describe,_keno_a11y_take_announcements,_keno_a11y_activate,_keno_a11y_focus,_keno_a11y_key,_keno_set_reduced_motion,_keno_web_ad_hold
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall)

# The page's JavaScript before the first frame (index.js, the loader in
# index.html) shortened by terser as linked: emcc at -Oz keeps every local
# name of its run-time and of our page scripts as written, a fifth of
# index.js's brotli (see minify_page.py).
find_program(KENO_TERSER NAMES terser REQUIRED)
add_custom_command(TARGET keno_web POST_BUILD
  COMMAND ${KENO_PYTHON3} ${PROJECT_SOURCE_DIR}/${_web}/minify_page.py --terser ${KENO_TERSER}
          ${PROJECT_BINARY_DIR}/web
  VERBATIM)
# What a static host serves: the page finished with its manifest, icons,
# service worker, build data and precompressed copies (finish_page.py).
add_custom_command(TARGET keno_web POST_BUILD
  COMMAND ${KENO_PYTHON3} ${PROJECT_SOURCE_DIR}/${_web}/finish_page.py
          --source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/web
  VERBATIM)
