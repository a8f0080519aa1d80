// The whole game in a window of SDL's dummy driver, for the backend's tests:
// how such a game is set up, and a click on it as the window system delivers
// one.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/sdl_game.hpp"

namespace keno::test {

// A hidden window on the dummy drivers, the save in memory, the frames run
// as fast as asked, seed 3; the assets of the source tree.
inline keno::sdl::Options dummy_window_options() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  keno::sdl::Options o;
  o.asset_dir = KENO_ASSET_DIR;
  o.memory_save = true;
  o.hidden = true;
  o.pace = false;
  o.seed = 3;
  return o;
}

// The button-down event of a left click at the centre of an object of the
// game, in window pixels, letterbox included; none when no such object is on
// screen.
inline std::optional<SDL_Event> click_on(keno::sdl::SdlGame& game, std::string_view name) {
  const keno::Object* o = game.app().world().find(name);
  if (!o) return std::nullopt;
  const keno::Rect r = o->area();
  int w = 0, h = 0;
  SDL_GetWindowSize(game.window(), &w, &h);
  const keno::sdl::Viewport vp = keno::sdl::fit_viewport(w, h, 960, 640);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = static_cast<int>(vp.x + (r.x1 + r.x2) / 2 * vp.scale);
  e.button.y = static_cast<int>(vp.y + (r.y1 + r.y2) / 2 * vp.scale);
  return e;
}

// A whole left click on an object of the game: its button-down, then its
// button-up, as the window system sends them; false, and nothing sent, when
// no such object is on screen.
inline bool click(keno::sdl::SdlGame& game, std::string_view name) {
  std::optional<SDL_Event> e = click_on(game, name);
  if (!e) return false;
  game.handle_event(*e);
  e->type = SDL_MOUSEBUTTONUP;
  e->button.state = SDL_RELEASED;
  game.handle_event(*e);
  return true;
}

}  // namespace keno::test
