// The extra draw: the offer (banner, decline and BUY), three more balls, and
// the slots that show them.
#pragma once

#include "runtime/world.hpp"

namespace keno {

struct GameState;

// The flashing banner of the offer and of the extra draw that follows it.
class BonusFlash final : public Object {
 public:
  BonusFlash();
};

// Declines the offer: the game is settled on the hits of the draw.
class CancelAdditional final : public Object {
 public:
  CancelAdditional();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// BUY: pays the price of the bet once more for three extra balls.
class Additional final : public Object {
 public:
  Additional();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// Extra-ball slot k (1..3): shows the number of the k-th extra ball.
class ExtraBall final : public Object {
 public:
  explicit ExtraBall(int k);
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;

 private:
  int number_shown(const GameState& s) const;
  static constexpr double face_inset = 4;  // (52 - 44) / 2: the ball centred in its slot
  int face_ = -1;
};

// Opens the offer for a result that wins, or falls one hit short, without
// every spot hit. The game then waits for the player.
void open_extra_draw_offer(Context& ctx);

// Draws one extra ball into z[marked] (21..23); sets `same` instead when the
// number is already among z[1..23].
void PickBallsExtra(Context& ctx);

// Timer 10 of StartRoll: the next extra ball, or settlement after the third.
void on_next_extra_ball(Context& ctx, Object& start_roll);

}  // namespace keno
