// Ad-break cadence. TODO(ads): the cadence of plain losses replaces this.
#include "keno/common.hpp"
#include "keno/start_roll.hpp"
#include "state/launch.hpp"

namespace keno {

void on_plain_loss_end(Context& ctx, Object&) { end_of_game_reset(ctx.state); }
void on_ad_overlay(Context&, Object&) {}
void on_show_ad(Context&, Object&) {}
void on_ad_finished(Context&, Object&) {}

}  // namespace keno
