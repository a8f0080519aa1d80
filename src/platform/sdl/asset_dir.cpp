/*
 * Tries the candidates in turn and returns the first that applies; only the folder beside the
 * executable is checked on disk.
 */
#include "platform/sdl/asset_dir.hpp"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace keno::sdl {

std::filesystem::path default_asset_dir() {
  // A variable set to an empty string counts as unset.
  if (const char* env = std::getenv("KENO_ASSET_DIR"); env && *env) return env;
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "assets";
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(beside / "images", ec)) return beside;
  }
#ifdef KENO_SOURCE_ASSETS
  return KENO_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

}  // namespace keno::sdl
