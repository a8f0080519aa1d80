// Game result and settlement.
// TODO(paying): the paytable roads replace this: for now a finished draw only
// marks the result and ends the game.
#include "keno/common.hpp"
#include "keno/start_roll.hpp"
#include "presentation/marker.hpp"
#include "state/launch.hpp"

namespace keno {

void on_game_result(Context& ctx, Object&) {
  ctx.world.create<Crown>();
  end_of_game_reset(ctx.state);
}

void on_settlement(Context& ctx, Object&) { end_of_game_reset(ctx.state); }

void on_next_extra_ball(Context&, Object&) {}

}  // namespace keno
