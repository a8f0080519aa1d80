// SDL's input events as the game sees them: touches land on the logical
// screen through the letterbox and high-DPI scaling, echoes and bars touch
// nothing, and the keys the game knows become the back key or a screenshot.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/input.hpp"
#include "platform/sdl/pause_state.hpp"

namespace {

using keno::sdl::GameInput;
using keno::sdl::PauseState;
using keno::sdl::translate_event;
using keno::sdl::WindowSize;
using Kind = GameInput::Kind;

SDL_Event finger(float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = touch;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event click(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0,
                Uint32 type = SDL_MOUSEBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event key(SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.repeat = repeat;
  e.key.keysym.scancode = code;
  return e;
}

struct Case {
  std::string what;
  SDL_Event event;
  WindowSize size;
  Kind kind;
  double x = 0, y = 0;
};

constexpr WindowSize plain{960, 640, 960, 640};
// A high-DPI window: twice as many pixels as points.
constexpr WindowSize retina{960, 640, 1920, 1280};
// Wider than the game: bars of 120 px on the left and the right.
constexpr WindowSize wide{1200, 640, 1200, 640};
// Taller than the game: bars of 320 px above and below.
constexpr WindowSize tall{960, 1280, 960, 1280};

TEST(TranslateEvent, EachEventAsTheGameSeesIt) {
  const Case cases[] = {
      {"finger in the middle", finger(0.5f, 0.5f), plain, Kind::touch, 480, 320},
      {"finger on a high-DPI screen", finger(0.25f, 0.75f), retina, Kind::touch, 240, 480},
      {"finger in the bar above", finger(0.5f, 0.1f), tall, Kind::nothing},
      {"finger below the bar above", finger(0.5f, 0.5f), tall, Kind::touch, 480, 320},
      {"a mouse's finger echo", finger(0.5f, 0.5f, SDL_MOUSE_TOUCHID), plain, Kind::nothing},
      {"left click", click(100, 200), plain, Kind::touch, 100, 200},
      {"left click in points on a high-DPI screen", click(100, 200), retina, Kind::touch, 100, 200},
      {"left click in the left bar", click(60, 320), wide, Kind::nothing},
      {"left click in the right bar", click(1150, 320), wide, Kind::nothing},
      {"left click beside the bar", click(130, 320), wide, Kind::touch, 10, 320},
      {"right click", click(100, 200, SDL_BUTTON_RIGHT), plain, Kind::nothing},
      {"a finger's mouse echo", click(100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), plain,
       Kind::nothing},
      {"button released", click(100, 200, SDL_BUTTON_LEFT, 0, SDL_MOUSEBUTTONUP), plain,
       Kind::nothing},
      {"Escape", key(SDL_SCANCODE_ESCAPE), plain, Kind::back},
      {"Android back", key(SDL_SCANCODE_AC_BACK), plain, Kind::back},
      {"Escape held down", key(SDL_SCANCODE_ESCAPE, 1), plain, Kind::nothing},
      {"F12", key(SDL_SCANCODE_F12), plain, Kind::screenshot},
      {"F12 held down", key(SDL_SCANCODE_F12, 1), plain, Kind::nothing},
      {"another key", key(SDL_SCANCODE_SPACE), plain, Kind::nothing},
      {"a window without pixels yet", click(100, 200), WindowSize{}, Kind::nothing},
  };
  for (const Case& c : cases) {
    const GameInput in = translate_event(c.event, c.size);
    EXPECT_EQ(in.kind, c.kind) << c.what;
    if (c.kind != Kind::touch || in.kind != Kind::touch) continue;
    EXPECT_DOUBLE_EQ(in.x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(in.y, c.y) << c.what;
  }
}

TEST(PauseState, RunsAgainOnlyWhenEveryReasonHasGone) {
  PauseState p;
  EXPECT_FALSE(p.paused());
  EXPECT_TRUE(p.set(PauseState::Background, true));
  EXPECT_FALSE(p.set(PauseState::Hidden, true)) << "already paused";
  EXPECT_FALSE(p.set(PauseState::Background, true)) << "the same reason again";
  EXPECT_FALSE(p.set(PauseState::Background, false)) << "still hidden";
  EXPECT_TRUE(p.paused());
  EXPECT_FALSE(p.set(PauseState::Background, false)) << "a reason that was not set";
  EXPECT_TRUE(p.set(PauseState::Hidden, false));
  EXPECT_FALSE(p.paused());
}

}  // namespace
