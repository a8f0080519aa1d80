// BET ONE and BET MAX: the only controls that set the bet.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// The first touch on either button after a finished game throws the last
// game's bet away and unlocks the board (a bet restart).
bool restart_condition(const Context& ctx);

// The look both buttons share: frame 0 enabled, frame 1 disabled.
int bet_button_frame(const Context& ctx);

class BetOne final : public Object {
 public:
  BetOne();
  void on_create(Context& ctx) override;
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;

 private:
  World::Key crowns_;  // the result markers on screen
};

class BetMax final : public Object {
 public:
  BetMax();
  void on_create(Context& ctx) override;
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;

 private:
  World::Key crowns_;  // the result markers on screen
};

}  // namespace keno
