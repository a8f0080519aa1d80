// Where the save file lives in a window build: the folder asked for, else the
// per-user data folder of the platform (keno/keno in it), else nowhere (play
// goes on with the values in memory, and the player is told that progress
// cannot be saved).
//
// On Linux and the BSDs the data folder follows the XDG rules exactly:
// $XDG_DATA_HOME, unless it is unset, empty or not an absolute path (all of
// which count as unset), else $HOME/.local/share. SDL's own pref path takes an
// empty XDG_DATA_HOME as the root folder, so it is used only elsewhere.
//
// Every save file on disk is reported on stderr when a write of it starts to
// fail (once, with the reason) and when one succeeds again.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "runtime/services.hpp"

namespace keno::sdl {

// The XDG data folder for these values of XDG_DATA_HOME and HOME (null: unset).
std::optional<std::filesystem::path> xdg_data_home(const char* xdg_data_home, const char* home);

struct SaveStorage {
  std::unique_ptr<keno::IniFile> storage;
  std::filesystem::path path;  // the file on disk; empty when kept nowhere
};

// The storage of savedata.ini in `save_dir` (empty: the per-user data
// folder), or in memory only when `memory_only` (tools). `name` gives
// another file of the game's beside it (history.ini).
SaveStorage open_save_storage(const std::filesystem::path& save_dir, bool memory_only,
                              const char* name = "savedata.ini");

}  // namespace keno::sdl
