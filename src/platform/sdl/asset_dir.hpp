// Where the game's assets are found.
#pragma once

#include <filesystem>

namespace keno::sdl {

// The folder of the game's assets: $KENO_ASSET_DIR, else assets/ beside the
// executable, else the source tree's assets/ that the build was made from.
std::filesystem::path default_asset_dir();

}  // namespace keno::sdl
