// The end of the main draw: the game result (timer 1 of StartRoll) and
// settlement (timer 7).
#pragma once

#include "runtime/world.hpp"

namespace keno {

// The draw is over: places the result marker, then opens the extra-draw
// offer, goes to settlement or ends a plain loss.
void on_game_result(Context& ctx, Object& start_roll);

// Pays the result, counts the game and ends it.
void on_settlement(Context& ctx, Object& start_roll);

}  // namespace keno
