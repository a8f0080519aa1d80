// The number board and the two buttons that change the picks.
#pragma once

#include "runtime/world.hpp"

namespace keno {

struct GameState;

// Board cell of number k: shows frame n[k]; a touch marks or unmarks it.
class Normal final : public Object {
 public:
  explicit Normal(int k);
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class QuickPick final : public Object {
 public:
  QuickPick();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
  void on_timer(Context& ctx, int n) override;
  static bool disabled(const GameState& s);
};

class Erase final : public Object {
 public:
  Erase();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
  static bool disabled(const GameState& s);
};

// One pick of a quick pick: a candidate from 1..80, stored at z[shuffleup]
// and marked unless z[1..10] already holds it.
void PickShuffle(Context& ctx);

// A quick pick is still choosing its numbers. Until it is done the board,
// quick pick, erase and START refuse touches, so that numberspicked always
// ends up the count of Marked and Hit cells.
bool quick_pick_running(const Context& ctx);

}  // namespace keno
