// Why the app is paused. Several reasons can hold at once (sent to the
// background while minimised, say); the game runs again only when none is
// left.
#pragma once

namespace keno::sdl {

class PauseState {
 public:
  enum Reason : unsigned { Background = 1, Minimised = 2, Unfocused = 4 };

  // Sets or clears a reason; true when that changes whether the app is paused.
  bool set(Reason reason, bool on) {
    const bool was = paused();
    if (on)
      reasons_ |= reason;
    else
      reasons_ &= ~static_cast<unsigned>(reason);
    return paused() != was;
  }

  bool paused() const { return reasons_ != 0; }
  // Nothing of the window is on screen (more than merely unfocused).
  bool hidden() const { return (reasons_ & (Background | Minimised)) != 0; }

 private:
  unsigned reasons_ = 0;
};

}  // namespace keno::sdl
