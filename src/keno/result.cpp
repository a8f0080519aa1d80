// Timer 1 never pays: a win short of every spot hit always passes through the
// extra-draw offer first, so only settlement credits the balance.
#include "keno/result.hpp"

#include <string>

#include "game/common.hpp"
#include "game/paytable.hpp"
#include "keno/extra_draw.hpp"
#include "keno/play_record.hpp"
#include "keno/start_roll.hpp"
#include "presentation/marker.hpp"
#include "state/game.hpp"
#include "state/launch.hpp"
#include "state/save_file.hpp"
#include "state/sound_option.hpp"

namespace keno {
namespace {

double stake_of(const GameState& s) {
  return s.bet * s.denom2;
}

double& spot_statistic(GameState& s) {
  return s.ball[static_cast<std::size_t>(s.numberspicked)];
}

std::string spot_key(const GameState& s) {
  return "ball" + std::to_string(s.numberspicked);
}

// The record is written ahead of the save file, the game in it pending, and
// told afterwards whether the save file took the game: a kill between the two
// writes then never leaves a game in one file that the other lacks.
void record_ahead_of_save(Context& ctx) {
  if (ctx.game.record) ctx.game.record->record(ctx.game.state);
}

void tell_record_of_save(Context& ctx) {
  if (!ctx.game.record) return;
  const GameState& s = ctx.game.state;
  ctx.game.record->save_written(ctx.game.save.last_write_ok(), static_cast<long long>(s.wins) + s.losses);
}

// A lost game: counted, charged to the lifetime figures and saved in one
// opening. `extra_price` is the price of a bought extra draw that has not
// reached the spot statistic yet (0 when none was bought).
void record_loss(Context& ctx, double extra_price) {
  GameState& s = ctx.game.state;
  const double stake = stake_of(s);
  const bool ten_spots = s.numberspicked == 10;
  play_if_music(ctx, "Lose");
  s.losses += 1;
  if (ten_spots) s.ball10games += 1;
  s.overall -= stake;
  spot_statistic(s) -= stake;
  spot_statistic(s) -= extra_price;
  if (s.hit == 0) {
    s.zerohits += 1;
    if (ten_spots) s.ball10h0 += 1;
  }
  record_ahead_of_save(ctx);
  auto f = ctx.game.save.open();
  f.write("fakemoney", "losses", s.losses);
  f.write("fakemoney", "overall", s.overall);
  f.write("fakemoney", "zerohits", s.zerohits);
  f.write("stats", spot_key(s), spot_statistic(s));
  if (ten_spots) {
    f.write("stats", "ball10h0", s.ball10h0);
    f.write("stats", "ball10games", s.ball10games);
  }
  f.close();
  tell_record_of_save(ctx);
}

void settle_win(Context& ctx) {
  GameState& s = ctx.game.state;
  const double stake = stake_of(s);
  const bool ten_spots = s.numberspicked == 10;
  play_if_music(ctx, Paytable::win_sound(s.numberspicked, s.hit));
  s.paid = s.bet * Paytable::multiplier(s.numberspicked, s.hit);
  const double pay = s.paid * s.denom2;
  s.credit += pay;
  s.wins += 1;
  if (ten_spots) {
    s.ball10games += 1;
    s.ball10h[static_cast<std::size_t>(s.hit)] += 1;
  }
  if (pay > s.bestwin) s.bestwin = pay;
  s.overall += pay - stake;
  spot_statistic(s) += pay - stake;
  // The extra draw's price reached credit and overall at BUY; the spot
  // statistic bears it here.
  if (s.waitingbonus == 1) spot_statistic(s) -= stake;
  record_ahead_of_save(ctx);
  auto f = ctx.game.save.open();
  f.write("fakemoney", "credit", s.credit);
  f.write("fakemoney", "wins", s.wins);
  f.write("fakemoney", "bestwin", s.bestwin);
  f.write("fakemoney", "overall", s.overall);
  f.write("stats", spot_key(s), spot_statistic(s));
  if (ten_spots) {
    f.write("stats", "ball10games", s.ball10games);
    for (int h = 4; h <= 10; ++h)
      f.write("stats", "ball10h" + std::to_string(h), s.ball10h[static_cast<std::size_t>(h)]);
  }
  f.close();
  tell_record_of_save(ctx);
}

}  // namespace

void on_game_result(Context& ctx, Object& start_roll) {
  GameState& s = ctx.game.state;
  ctx.world.create<Crown>();
  if (s.hit == s.numberspicked) {
    start_roll.set_timer(StartRoll::settlement, 1);
    return;
  }
  if (Paytable::opens_offer(s.numberspicked, s.hit)) {
    open_extra_draw_offer(ctx);
    return;
  }
  record_loss(ctx, 0);
  ctx.host.draw_ends();
  start_roll.set_timer(StartRoll::plain_loss_end, 1);
}

void on_settlement(Context& ctx, Object&) {
  GameState& s = ctx.game.state;
  if (Paytable::is_win(s.numberspicked, s.hit))
    settle_win(ctx);
  else
    record_loss(ctx, s.waitingbonus == 1 ? stake_of(s) : 0);
  end_of_game_reset(s);
  ctx.world.remove_all("BonusFlash");
  s.waitingbonus = 0;
  if (s.paid > 0) s.sessionmoney += s.paid * s.denom2;
  ctx.host.draw_ends();
}

}  // namespace keno
