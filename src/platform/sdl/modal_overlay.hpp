// Something that takes over the window for a while: an interstitial ad shown by
// the ad service, for instance.
//
// The main loop (SdlGame::iterate) asks active() once per iteration, before it
// handles events. While it answers true:
//   - every SDL event except the ones that end the app (SDL_QUIT, the window
//     closing) and the app's background/foreground events goes to
//     handle_event() and nowhere else: the game sees no touch and no back key;
//   - the game runs no frames: its timers, sounds-to-come and draw stay where
//     they were;
//   - each presented frame the loop draws the game's last frame as it was,
//     then calls render() with the letterboxed area of the logical screen in
//     output pixels (the renderer's target is the window, its viewport and
//     clip reset; draw anywhere, the bars included);
//   - going to the background pauses it like everything else: render() is
//     not called while the app is hidden.
// When active() turns false the loop forgets the time that passed, so the game
// resumes at the frame where it stopped, with no burst of catch-up frames.
//
// An overlay is owned by whoever made it (the ad service that shows it) and
// must outlive the SdlGame that consults it.
#pragma once

#include <SDL.h>

namespace keno::sdl {

class ModalOverlay {
 public:
  virtual ~ModalOverlay() = default;
  virtual bool active() const = 0;
  virtual void handle_event(const SDL_Event& event) = 0;
  virtual void render(SDL_Renderer* renderer, const SDL_Rect& viewport) = 0;
};

}  // namespace keno::sdl
