#include "platform/sdl/save_location.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/posix/file_storage.hpp"
#include "platform/sdl/memory_storage.hpp"

namespace keno::sdl {

std::unique_ptr<keno::IniFile> open_save_storage(const std::filesystem::path& save_dir,
                                                 bool memory_only, const char* name) {
  if (memory_only) return std::make_unique<MemoryStorage>();
  std::filesystem::path dir = save_dir;
  if (dir.empty()) {
    char* pref = SDL_GetPrefPath("keno", "keno");
    if (!pref) {
      std::fprintf(stderr, "keno: no folder for the save file (%s); nothing will be kept\n",
                   SDL_GetError());
      return std::make_unique<MemoryStorage>();
    }
    dir = pref;
    SDL_free(pref);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return std::make_unique<keno::FileStorage>(dir / name);
}

}  // namespace keno::sdl
