// The START sequencer's timers. Every step of a game runs on one timer of the
// StartRoll object: the draw, the result, settlement and the extra draw (keno/),
// clearing the ball tube (presentation/), and the ad break (ads/). A step that
// hands on to the next sets that timer, so these numbers are shared.
#pragma once

#include "runtime/world.hpp"

namespace keno::sequencer {

constexpr int next_ball = 0;
constexpr int game_result = 1;
constexpr int show_ad = 3;
constexpr int plain_loss_end = 4;
constexpr int ad_finished = 5;
constexpr int settlement = 7;
constexpr int clear_tube = 9;
constexpr int next_extra_ball = 10;
constexpr int ad_overlay = 11;

}  // namespace keno::sequencer

namespace keno {

// The StartRoll object of the play screen, the owner of the sequencer timers.
inline Object* start_roll(Context& ctx) {
  return ctx.world.find("StartRoll");
}

}  // namespace keno
