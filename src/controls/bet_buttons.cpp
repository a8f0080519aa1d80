#include "controls/bet_buttons.hpp"

#include "ads/ad_break.hpp"
#include "game/common.hpp"
#include "game/layout.hpp"
#include "keno/start_roll.hpp"
#include "state/game.hpp"
#include "state/sound_option.hpp"

namespace keno {
namespace {

constexpr int max_bet = 10;

// Between the end of a draw and its settlement the marker already stands and
// the restart condition can hold (every spot hit, or an offer just declined).
// A bet restart then would have settlement pay and charge a bet that was
// never staked, so the buttons wait for the settlement.
bool settlement_pending(Context& ctx) {
  const Object* sequencer = start_roll(ctx);
  return sequencer && sequencer->timer(StartRoll::settlement) > 0;
}

// The bet restart: a new bet of `bet` credits, the board unlocked.
void restart_bet(Context& ctx, int bet) {
  GameState& s = ctx.game.state;
  play_if_music(ctx, "MenuSelect");
  s.bet = bet;
  s.runthru = 1;
  s.gameover = 0;
}

bool raise_refused(const GameState& s) {
  return s.ispicking == 1 || s.bet == max_bet;
}

bool restart_condition(const GameState& s, int crowns) {
  return crowns > 0 && s.runthru == 0 && s.waitingbonus == 0;
}

int bet_button_frame(const GameState& s, int crowns) {
  if (restart_condition(s, crowns)) return 0;
  return raise_refused(s) ? 1 : 0;
}

}  // namespace

bool restart_condition(const Context& ctx) {
  return restart_condition(ctx.game.state, ctx.world.count("Crown"));
}

int bet_button_frame(const Context& ctx) {
  return bet_button_frame(ctx.game.state, ctx.world.count("Crown"));
}

BetOne::BetOne() : Object("BetOne") {
  set_image("betone");
  set_position(layout::betone_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

void BetOne::on_create(Context& ctx) {
  crowns_ = ctx.world.key("Crown");
}

void BetOne::on_update(Context& ctx) {
  set_frame(bet_button_frame(ctx.game.state, ctx.world.count(crowns_)));
}

void BetOne::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (settlement_pending(ctx)) return;
  if (restart_condition(ctx)) {
    restart_bet(ctx, 1);
    return;
  }
  if (raise_refused(s)) return;
  play_if_music(ctx, "MenuSelect");
  s.bet += 1;
}

BetMax::BetMax() : Object("BetMax") {
  set_image("betmax");
  set_position(layout::betmax_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

void BetMax::on_create(Context& ctx) {
  crowns_ = ctx.world.key("Crown");
}

void BetMax::on_update(Context& ctx) {
  set_frame(bet_button_frame(ctx.game.state, ctx.world.count(crowns_)));
}

void BetMax::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (settlement_pending(ctx)) return;
  if (restart_condition(ctx)) {
    restart_bet(ctx, max_bet);
    return;
  }
  if (raise_refused(s)) return;
  play_if_music(ctx, "MenuSelect");
  s.bet = max_bet;
}

}  // namespace keno
