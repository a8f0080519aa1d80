// The runtime's frame: the logical screen every Canvas draws on, and the fixed
// step that advances the game. Every backend (the window, the web page, the
// headless harness) runs the game at this rate on this screen.
#pragma once

#include <algorithm>

namespace keno {

// The logical screen, in units; the top-left is (0, 0).
inline constexpr double screen_width = 960;
inline constexpr double screen_height = 640;

// The game advances by exactly one frame per tick, whatever the display's
// refresh rate.
inline constexpr int frames_per_second = 60;

// Fixed-step frame clock: real time accumulates and is paid out in whole
// ticks. After a stall (a dragged window, a slow machine) no more than
// `max_ticks` are paid out and the rest is dropped, so the game slows down
// for a moment instead of racing to catch up.
class FrameClock {
 public:
  explicit FrameClock(double tick_seconds = 1.0 / frames_per_second, int max_ticks = 4)
      : tick_(tick_seconds), max_ticks_(max_ticks) {}

  // Real time that has passed since the last call; returns the ticks to run.
  int advance(double seconds) {
    if (seconds > 0) accumulated_ += seconds;
    const double cap = tick_ * max_ticks_;
    if (accumulated_ > cap) accumulated_ = cap;
    int ticks = static_cast<int>(accumulated_ / tick_);
    // Floating-point remainders must not lose a tick that is due to the
    // nanosecond: 3 x (1/60) s must give 3 ticks, not 2.
    if (accumulated_ - (ticks + 1) * tick_ > -1e-9) ++ticks;
    ticks = std::min(ticks, max_ticks_);
    accumulated_ = std::max(0.0, accumulated_ - ticks * tick_);
    return ticks;
  }

  // Forgets the time accumulated: after a pause nothing is owed.
  void reset() { accumulated_ = 0; }

  // Time until the next tick is due.
  double until_next() const { return std::max(0.0, tick_ - accumulated_); }
  double tick() const { return tick_; }

 private:
  double tick_;
  int max_ticks_;
  double accumulated_ = 0;
};

}  // namespace keno
