/*
 * Takes the stake when the button is touched, then draws twenty distinct balls one timer step at a
 * time. A touch clears the last game's marks, charges the credit and sets the first next_ball
 * timer; each such step draws through PickBalls and draw_ball and sets the next, until the result
 * step takes over. The steps share GameState: marked is the slot being filled in z, and same and
 * tempsound carry draw_ball's outcome back to the timer.
 */
#include "keno/start_roll.hpp"

#include "ads/ad_break.hpp"
#include "ads/cadence.hpp"
#include "game/common.hpp"
#include "game/layout.hpp"
#include "keno/board.hpp"
#include "keno/extra_draw.hpp"
#include "keno/result.hpp"
#include "presentation/tube.hpp"
#include "state/game.hpp"
#include "state/save_file.hpp"
#include "state/sound_option.hpp"

namespace keno {

StartRoll::StartRoll() : Object("StartRoll") {
  set_image("start");
  set_position(layout::start_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

bool StartRoll::disabled(const GameState& s) {
  // The ispicking test makes a second touch during a draw do nothing, so one game cannot be
  // charged twice.
  return s.bet == 0 || s.numberspicked < 3 || s.ispicking == 1;
}

void StartRoll::on_update(Context& ctx) {
  set_frame(disabled(ctx.game.state) ? 1 : 0);
}

int ball_delay(int speedpick) {
  switch (speedpick) {
    case 1:
      return frames_of(0.75);
    case 3:
      return frames_of(0.2);
    default:
      return frames_of(0.5);  // 2, and a value only a hand-edited file holds
  }
}

void StartRoll::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (disabled(s)) return;
  if (quick_pick_running(ctx)) return;
  play_if_music(ctx, "MenuSelect");
  s.gameover = 0;
  if (s.session > 0) {
    set_timer(clear_tube, 1);
    ctx.world.remove_all("Crown");
    ctx.world.remove_all("BonusFlash");
    for (int k = 1; k <= 80; ++k) {
      int& cell = s.n[static_cast<std::size_t>(k)];
      // Hit goes back to Marked, not Open, so the player's numbers stay chosen for the next game.
      if (cell == Hit)
        cell = Marked;
      else if (cell == Drawn)
        cell = Open;
    }
    s.hit = 0;
    s.paid = 0;
    s.waitingbonus = 0;
    s.extraballnumber1 = 0;
    s.extraballnumber2 = 0;
    s.extraballnumber3 = 0;
    s.hitanextra = 0;
  }
  // Must precede the first ball: draw_ball compares against all twenty slots, and a number left
  // from the last game would be refused as a duplicate.
  s.z.fill(0);
  s.ispicking = 1;
  ctx.host.draw_begins();
  // Tested before the stake is taken: a credit of 49 becomes 549, while 50 is left as it is.
  if (s.credit < 50) s.credit += 500;
  const double stake = s.bet * s.denom2;
  s.credit -= stake;
  s.credits = credits_of(s.credit, s.denom2);
  ctx.game.save.open().write("fakemoney", "credit", s.credit);
  s.session += stake;
  s.sessionwagered += stake;
  set_timer(next_ball, ball_delay(s.speedpick));
}

void StartRoll::on_timer(Context& ctx, int n) {
  GameState& s = ctx.game.state;
  switch (n) {
    case next_ball:
      s.marked += 1;
      // Slots 1 to 20 hold balls; the 21st step draws nothing, so the last ball gets its full
      // delay before the result.
      if (s.marked == 21) {
        s.marked = 0;
        s.gameover = 1;
        set_timer(game_result, 1);
        return;
      }
      PickBalls(ctx);
      if (s.same == 1) {
        s.same = 0;
        // Steps back so that the retry fills the same slot, after a timer of 1 rather than the
        // full ball delay.
        s.marked -= 1;
        set_timer(next_ball, 1);
        return;
      }
      play_if_music(ctx, s.tempsound == 1 ? "Ding" : "Dong");
      s.tempsound = 0;
      set_timer(next_ball, ball_delay(s.speedpick));
      return;
    case game_result:
      on_game_result(ctx, *this);
      return;
    case settlement:
      on_settlement(ctx, *this);
      return;
    case next_extra_ball:
      on_next_extra_ball(ctx, *this);
      return;
    case clear_tube:
      on_clear_tube(ctx, *this);
      return;
    case plain_loss_end:
      on_plain_loss_end(ctx, *this);
      return;
    case ad_overlay:
      on_ad_overlay(ctx, *this);
      return;
    case show_ad:
      on_show_ad(ctx, *this);
      return;
    case ad_finished:
      on_ad_finished(ctx, *this);
      return;
    default:
      return;
  }
}

int draw_ball(Context& ctx, int checked) {
  GameState& s = ctx.game.state;
  const int p = ctx.random.uniform(1, 80);
  // Unfilled slots hold 0, which p, at least 1, never equals.
  for (int i = 1; i <= checked; ++i) {
    if (s.z[static_cast<std::size_t>(i)] == p) {
      s.same = 1;
      return 0;
    }
  }
  s.z[static_cast<std::size_t>(s.marked)] = p;
  int& cell = s.n[static_cast<std::size_t>(p)];
  if (cell == Marked) {
    cell = Hit;
    s.hit += 1;
    s.tempsound = 1;
  } else {
    cell = Drawn;
  }
  return p;
}

void PickBalls(Context& ctx) {
  const int p = draw_ball(ctx, 20);
  if (p != 0) drop_ball(ctx, p);
}

}  // namespace keno
