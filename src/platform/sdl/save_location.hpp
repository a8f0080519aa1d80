// Where the save file lives in a window build: the folder asked for, else
// SDL's per-user folder for the game, else nowhere (play goes on in memory).
#pragma once

#include <filesystem>
#include <memory>

#include "runtime/services.hpp"

namespace keno::sdl {

// The storage of savedata.ini in `save_dir` (empty: SDL's pref path
// keno/keno), or in memory only when `memory_only` or when there is no
// folder to write to (said on stderr). `name` gives another file of the
// game's beside it (history.ini).
std::unique_ptr<keno::IniFile> open_save_storage(const std::filesystem::path& save_dir,
                                                 bool memory_only,
                                                 const char* name = "savedata.ini");

}  // namespace keno::sdl
