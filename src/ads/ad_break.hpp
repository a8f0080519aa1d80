// The ad break: the overlay with the session summary, the continue button and
// the wait spinner. Timers 4, 11, 3 and 5 of StartRoll drive it (cadence.cpp).
#pragma once

#include <array>
#include <string>

#include "runtime/world.hpp"

namespace keno {

struct GameState;

// Covers the play screen. It has no touch of its own, so touches pass to the
// controls beneath, which refuse them while it exists.
class AdTransparent final : public Object {
 public:
  AdTransparent();
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;
};

class AdContinue final : public Object {
 public:
  AdContinue();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class AdSpinner final : public Object {
 public:
  AdSpinner();
};

// The session summary the overlay shows, line by line.
std::array<std::string, 3> session_summary(const GameState& s);

// An ad break is on screen: the play screen's controls refuse touches.
inline bool ad_break_shown(const Context& ctx) {
  return ctx.world.exists("AdTransparent");
}

}  // namespace keno
