// START: the button that takes the stake, and the sequencer whose timers drive
// every game (their numbers in game/sequencer.hpp). It runs each timer's step
// in the folder that owns it.
#pragma once

#include "game/sequencer.hpp"
#include "runtime/world.hpp"

namespace keno {

struct GameState;

class StartRoll final : public Object {
 public:
  static constexpr int next_ball = sequencer::next_ball;
  static constexpr int game_result = sequencer::game_result;
  static constexpr int show_ad = sequencer::show_ad;
  static constexpr int plain_loss_end = sequencer::plain_loss_end;
  static constexpr int ad_finished = sequencer::ad_finished;
  static constexpr int settlement = sequencer::settlement;
  static constexpr int clear_tube = sequencer::clear_tube;
  static constexpr int next_extra_ball = sequencer::next_extra_ball;
  static constexpr int ad_overlay = sequencer::ad_overlay;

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

}  // namespace keno
