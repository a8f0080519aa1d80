// The ball tube: ball sprites fall into two columns and rest on a stopper
// that rises one level after every second landing.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// Ball sprite of number k.
class Bs final : public Object {
 public:
  explicit Bs(int k);
  void on_create(Context& ctx) override;
  std::string_view overlap_kind() const override { return "FalseTop"; }
  void on_overlap(Context& ctx, Object& other) override;
};

// The stopper the balls rest on. Invisible; its area spans both columns.
class FalseTop final : public Object {
 public:
  FalseTop();
  void on_update(Context& ctx) override;
};

// The glass of the tube, behind the balls.
class Tube final : public Object {
 public:
  Tube();
};

// The tube's gold cap, over the balls: a dropped ball comes out from under it.
class TubeCap final : public Object {
 public:
  TubeCap();
};

// Drops the ball of number p: flips leftside and creates its sprite at the top
// of the column it now selects (left for 1, right for 0).
void drop_ball(Context& ctx, int p);

// Timer 9 of StartRoll: empties the tube and sends the stopper home.
void on_clear_tube(Context& ctx, Object& start_roll);

}  // namespace keno
