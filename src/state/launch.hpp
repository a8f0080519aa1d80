#pragma once

#include "runtime/world.hpp"

namespace keno {

struct GameState;

// Runs once when the app starts: reads the save file, applies the default
// preferences, zeroes the run fields, seeds the random source, grants the
// starting balance on a first launch and initialises the ad service.
void launch(Context& ctx);

// Runs on every entry to the play screen, before any touch there.
void play_screen_entry_reset(GameState& s);

// The end of a game: common to every handler that ends one.
void end_of_game_reset(GameState& s);

}  // namespace keno
