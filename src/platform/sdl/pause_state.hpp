// Why the app is paused: nothing of it is on screen. The window is hidden or
// minimised, the app was sent to the background (as on a phone), an ad
// network's interstitial covers the page, or the next frame needs pictures
// that are still downloading; any of them can hold at once, and
// the game runs again only when none is left. Losing the
// keyboard focus is no reason: a window on screen keeps playing, and a window
// that gets a click or a touch is on screen whatever its events said before
// (under an X server without a window manager, focus and map events come
// that never come back).
#pragma once

namespace keno::sdl {

class PauseState {
 public:
  enum Reason : unsigned { Background = 1, Hidden = 2, Advert = 4, Arriving = 8 };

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

 private:
  unsigned reasons_ = 0;
};

}  // namespace keno::sdl
