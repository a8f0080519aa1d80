// Ad breaks: plain losses are counted in cycles of five since launch. The
// second of a cycle asks the service to load an interstitial, so that it has
// three games' time to arrive; the fifth holds back the end of its game for a
// break when the service has one ready.
#include "ads/cadence.hpp"

#include "ads/ad_break.hpp"
#include "game/common.hpp"
#include "game/sequencer.hpp"
#include "state/game.hpp"
#include "state/launch.hpp"

namespace keno {
namespace {

constexpr int load_at_loss = 2;
constexpr int losses_per_cycle = 5;

}  // namespace

void on_plain_loss_end(Context& ctx, Object& start_roll) {
  GameState& s = ctx.game.state;
  s.spincount += 1;
  if (s.spincount == load_at_loss) ctx.ads.load();
  if (s.spincount == losses_per_cycle) {
    s.spincount = 0;
    if (ctx.ads.status() == "Ready") s.adisready = 1;
    if (s.adisready == 1) {
      // The game stays in progress until the break closes.
      start_roll.set_timer(sequencer::ad_overlay, 1);
      return;
    }
  }
  end_of_game_reset(s);
}

void on_ad_overlay(Context& ctx, Object&) {
  ctx.game.state.adisready = 0;
  ctx.world.create<AdTransparent>();
  ctx.world.create<AdContinue>();
}

void on_show_ad(Context& ctx, Object& start_roll) {
  // Nothing is awaited: the break closes by its own timer whatever the
  // service shows.
  ctx.ads.show();
  start_roll.set_timer(sequencer::ad_finished, frames_of(0.5));
}

void on_ad_finished(Context& ctx, Object&) {
  ctx.world.remove_all("AdTransparent");
  ctx.world.remove_all("AdSpinner");
  end_of_game_reset(ctx.game.state);
}

}  // namespace keno
