// START: the button that takes the stake, and the sequencer whose timers drive
// every game. Timers: 0 next ball, 1 game result, 3 show the advertisement,
// 4 end of a plain loss, 5 advertisement finished, 7 settlement, 9 clear the
// ball tube, 10 next extra ball, 11 ad-break overlay.
#pragma once

#include "runtime/world.hpp"

namespace keno {

class StartRoll final : public Object {
 public:
  static constexpr int next_ball = 0;
  static constexpr int game_result = 1;
  static constexpr int show_ad = 3;
  static constexpr int plain_loss_end = 4;
  static constexpr int ad_finished = 5;
  static constexpr int settlement = 7;
  static constexpr int clear_tube = 9;
  static constexpr int next_extra_ball = 10;
  static constexpr int ad_overlay = 11;

  StartRoll();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
  void on_timer(Context& ctx, int n) override;
  static bool disabled(const GameState& s);
};

// The delay between balls of the main draw, in frames, for a draw speed.
int ball_delay(int speedpick);

// Draws one ball of the main draw into z[marked].
void PickBalls(Context& ctx);

// One candidate for z[marked], shared by the main and the extra draw: 0 (with
// same set to 1) when z[1..checked] already holds it, else the number, its
// cell turned Hit (counted, tempsound set) or Drawn.
int draw_ball(Context& ctx, int checked);

// Handlers of the sequencer's timers that other parts of the game own.
void on_game_result(Context& ctx, Object& start_roll);      // timer 1
void on_settlement(Context& ctx, Object& start_roll);       // timer 7
void on_next_extra_ball(Context& ctx, Object& start_roll);  // timer 10
void on_clear_tube(Context& ctx, Object& start_roll);       // timer 9
void on_plain_loss_end(Context& ctx, Object& start_roll);   // timer 4
void on_ad_overlay(Context& ctx, Object& start_roll);       // timer 11
void on_show_ad(Context& ctx, Object& start_roll);          // timer 3
void on_ad_finished(Context& ctx, Object& start_roll);      // timer 5

}  // namespace keno
