// The game on a desktop or phone: one SdlGame, looped until it ends.
//
// Developer aids, read from the environment:
//   KENO_ASSET_DIR=DIR          the assets to use (default: beside the
//                               executable, else the source tree's)
//   KENO_SCREENSHOT_DIR=DIR     F12 saves a 960x640 PNG of the screen there
//   KENO_EXIT_AFTER_FRAMES=N    end once N game frames have run (smoke tests,
//                               measurements)
#include <cstdlib>

#include "platform/sdl/sdl_game.hpp"

int main(int, char**) {
  keno::sdl::Options options;
  options.asset_dir = keno::sdl::default_asset_dir();
  if (const char* dir = std::getenv("KENO_SCREENSHOT_DIR")) options.screenshot_dir = dir;
  unsigned long long frame_limit = 0;
  if (const char* n = std::getenv("KENO_EXIT_AFTER_FRAMES"))
    frame_limit = std::strtoull(n, nullptr, 10);

  keno::sdl::SdlGame game(std::move(options));
  if (!game.init()) return 1;
  while (game.iterate()) {
    if (frame_limit > 0 && game.app().world().frame_number() >= frame_limit) break;
  }
  game.shutdown();
  return 0;
}
