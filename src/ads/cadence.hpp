// The ad break's place in the turn: timers 4, 11, 3 and 5 of StartRoll.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// Timer 4: a plain loss ends; every fifth holds the game for a break when the
// service has one ready.
void on_plain_loss_end(Context& ctx, Object& start_roll);
// Timer 11: the break's overlay and its continue button.
void on_ad_overlay(Context& ctx, Object& start_roll);
// Timer 3: the service shows its interstitial.
void on_show_ad(Context& ctx, Object& start_roll);
// Timer 5: the break closes and the game ends.
void on_ad_finished(Context& ctx, Object& start_roll);

}  // namespace keno
