// Something that takes over the window for a while: an interstitial ad shown by
// the ad service, for instance.
//
// The main loop (SdlGame::iterate) asks active() for every event it takes and
// at every iteration. While it answers true:
//   - the loop still takes the events that end the app (SDL_QUIT, the
//     window closing) and the app's background/foreground events; window
//     events (resizes, focus) and the renderer's reset events (after which
//     every texture must be made again) it takes and also passes on; every
//     other event (mouse, finger, keys) goes to handle_event() and nowhere
//     else: the game sees no touch and no back key;
//   - the game runs no frames: its timers, sounds-to-come and draw stay where
//     they were;
//   - each presented frame the loop draws the game's last frame as it was,
//     then calls render() with the letterboxed area of the logical screen in
//     output pixels (the render target is the window, or a picture when
//     keno_shot saves one; viewport and clip are reset, so draw anywhere,
//     the bars included);
//   - going to the background pauses it like everything else: render() is
//     not called while the app is hidden.
// When active() turns false the loop forgets the time that passed, so the game
// resumes at the frame where it stopped, with no burst of catch-up frames.
//
// An overlay belongs to the ad service that returns it from
// PlatformAds::overlay() (platform_ads.hpp) and lives as long as that service.
// To look at one: keno_shot ads:Ready ... runs the game with the build's ad
// service answering "Ready", and its shots include the overlay.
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
