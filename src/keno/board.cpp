/*
 * Lets the player mark numbers by hand, have them drawn at random, or clear them all. The cell
 * states live in n[1..80] of the shared GameState with numberspicked as their count, and a cell
 * only mirrors its own entry as a frame. A quick pick keeps that count and redraws which numbers
 * fill it, one attempt per timer firing, so the touch handlers refuse input while its timer runs.
 */
#include "keno/board.hpp"

#include <string>

#include "ads/ad_break.hpp"
#include "game/common.hpp"
#include "game/layout.hpp"
#include "state/game.hpp"
#include "state/sound_option.hpp"

namespace keno {

// Cells run row by row, ten to a row: k = 37 is column 6, row 3 (from 0), at x = 206 + 6 * 54 =
// 530 and y = 100 + 3 * 52 = 256.
Normal::Normal(int k) : Object("Normal", k) {
  set_image("cell" + std::to_string(k));
  set_position(layout::cell_x(k), layout::cell_y(k));
  set_layer(layout::layer_board);
}

void Normal::on_update(Context& ctx) {
  const auto k = static_cast<std::size_t>(number());
  set_frame(ctx.game.state.n[k]);
  rest_on(ctx.game.state.n, k);
}

void Normal::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (s.bet == 0) return;
  if (s.gameover == 1) return;
  if (s.ispicking == 1) return;
  if (quick_pick_running(ctx)) return;
  play_if_music(ctx, "MenuSelect");
  int& cell = s.n[static_cast<std::size_t>(number())];
  // A Hit cell still counts as a pick, so a touch opens it and lowers the count too. With ten
  // picks made, touching an open cell changes nothing.
  if (cell == Marked || cell == Hit) {
    cell = Open;
    s.numberspicked -= 1;
  } else if (s.numberspicked < 10) {
    cell = Marked;
    s.numberspicked += 1;
  }
}

QuickPick::QuickPick() : Object("QuickPick") {
  set_image("quickpick");
  set_position(layout::quickpick_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

bool QuickPick::disabled(const GameState& s) {
  return s.bet == 0 || s.numberspicked < 3 || s.ispicking == 1 || s.gameover == 1;
}

void QuickPick::on_update(Context& ctx) {
  set_frame(disabled(ctx.game.state) ? 1 : 0);
}

void QuickPick::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (disabled(s)) return;
  if (quick_pick_running(ctx)) return;
  play_if_music(ctx, "MenuSelect");
  ctx.world.remove_all("Crown");
  for (int k = 1; k <= 80; ++k) s.n[static_cast<std::size_t>(k)] = Open;
  // Outside a game z[1..10] holds nothing but the picks of an earlier quick
  // pick; left there, they could never be picked again at the first position.
  for (int i = 1; i <= 10; ++i) s.z[static_cast<std::size_t>(i)] = 0;
  set_timer(0, 1);
}

// shuffleup is the slot of z being filled, 1 to numberspicked. With 5 picks, reaching 6 resets it
// to 0 and leaves the timer unset, which ends the run. A duplicate steps it back, so the next
// firing retries the same slot.
void QuickPick::on_timer(Context& ctx, int n) {
  if (n != 0) return;
  GameState& s = ctx.game.state;
  s.shuffleup += 1;
  if (s.shuffleup == s.numberspicked + 1) {
    s.shuffleup = 0;
    return;
  }
  PickShuffle(ctx);
  if (s.same == 1) {
    s.same = 0;
    s.shuffleup -= 1;
  }
  set_timer(0, 1);
}

void PickShuffle(Context& ctx) {
  GameState& s = ctx.game.state;
  const int p = ctx.random.uniform(1, 80);
  for (int i = 1; i <= 10; ++i) {
    if (s.z[static_cast<std::size_t>(i)] == p) {
      s.same = 1;
      return;
    }
  }
  s.z[static_cast<std::size_t>(s.shuffleup)] = p;
  s.n[static_cast<std::size_t>(p)] = Marked;
}

bool quick_pick_running(const Context& ctx) {
  const Object* qp = ctx.world.find("QuickPick");
  return qp && qp->timer(0) > 0;
}

Erase::Erase() : Object("Erase") {
  set_image("erase");
  set_position(layout::erase_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

bool Erase::disabled(const GameState& s) {
  return s.bet == 0 || s.numberspicked == 0 || s.ispicking == 1 || s.gameover == 1;
}

void Erase::on_update(Context& ctx) {
  set_frame(disabled(ctx.game.state) ? 1 : 0);
}

void Erase::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (disabled(s)) return;
  if (quick_pick_running(ctx)) return;
  play_if_music(ctx, "MenuSelect");
  ctx.world.remove_all("Crown");
  s.numberspicked = 0;
  for (int k = 1; k <= 80; ++k) s.n[static_cast<std::size_t>(k)] = Open;
  s.hit = 0;
}

}  // namespace keno
