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

// SDL gives a finger's place as a fraction of the window, 0 to 1 on each axis, so the same
// arguments land on different pixels in each window size. The default touch id stands for a real
// finger; passing SDL_MOUSE_TOUCHID makes the event the echo SDL sends for a mouse.
SDL_Event finger(float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = touch;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Unlike a finger, a mouse is placed in window points, which differ from pixels on a high-DPI
// screen. SDL_TOUCH_MOUSEID in `which` marks a click that SDL made from a touch. Press and release
// share the `button` member of the event, so `type` alone tells them apart.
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

// Fills in the scancode but not the keycode, so the rows built with it cover the keys that are
// known by their position. `sym` below does the reverse.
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
  // Compared for touches alone, in logical units; rows of another kind leave them out.
  double x = 0, y = 0;
};

// The window's width and height in points, then in pixels. Here both equal the 960x640 logical
// screen, so a click's numbers come through unchanged.
constexpr WindowSize plain{960, 640, 960, 640};
// A high-DPI window: twice as many pixels as points.
constexpr WindowSize retina{960, 640, 1920, 1280};
// Wider than the game: bars of 120 px on the left and the right.
constexpr WindowSize wide{1200, 640, 1200, 640};
// Taller than the game: bars of 320 px above and below.
constexpr WindowSize tall{960, 1280, 960, 1280};

TEST(TranslateEvent, EachEventAsTheGameSeesIt) {
  // Worked through: the finger at (0.25, 0.75) on `retina` is at pixel (480, 960), and halving
  // gives (240, 480). The finger at 0.5 of `tall` is at y = 640, less the 320 px bar is 320, while
  // 0.1 gives 128, still inside the bar. In `wide` the picture spans x from 120 to 1080, so a
  // click at 130 becomes 10, and 60 and 1150 both miss.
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
    // A wrong kind was reported just above; comparing coordinates that mean nothing would only add
    // noise.
    if (c.kind != Kind::touch || in.kind != Kind::touch) continue;
    EXPECT_DOUBLE_EQ(in.x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(in.y, c.y) << c.what;
  }
}

// `set` tells whether the call changed the paused state as a whole, not whether the reason itself
// changed. So it returns true twice here: when Background comes first, and when Hidden, the last
// reason left, goes.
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

// ---- The keyboard and the gamepad.

namespace keys {

using Cmd = keno::KeyCommand::Kind;

// Keycode and modifiers, with the scancode left unset: these rows must be recognised by the key's
// meaning in the layout.
SDL_Event sym(SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.repeat = repeat;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event pad(SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

// SDL's axis values run from -32768 to 32767, negative to the left on X and upwards on Y.
SDL_Event stick(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

struct KeyCase {
  const char* what;
  SDL_Event event;
  Kind kind;
  Cmd command = Cmd::activate;
  // Zero means the command must carry no letter; this is checked for moves and activation too, not
  // just for shortcuts.
  char letter = 0;
};

TEST(TranslateEvent, KeysAndGamepadButtonsBecomeCommands) {
  // Auto-repeat is judged by what the key does: a held arrow goes on moving, while a held Return
  // or letter gives nothing after its first press. Shift leaves a shortcut's letter in lower case,
  // and Ctrl cancels it. Backspace and pad B arrive as Kind::back, as Escape does, so those rows
  // name no command.
  const KeyCase cases[] = {
      {"Tab", sym(SDLK_TAB), Kind::command, Cmd::next},
      {"Shift+Tab", sym(SDLK_TAB, KMOD_LSHIFT), Kind::command, Cmd::previous},
      {"Left", sym(SDLK_LEFT), Kind::command, Cmd::left},
      {"Right", sym(SDLK_RIGHT), Kind::command, Cmd::right},
      {"Up", sym(SDLK_UP), Kind::command, Cmd::up},
      {"Down", sym(SDLK_DOWN), Kind::command, Cmd::down},
      {"Down held down walks on", sym(SDLK_DOWN, KMOD_NONE, 1), Kind::command, Cmd::down},
      {"Return", sym(SDLK_RETURN), Kind::command, Cmd::activate},
      {"Enter of the keypad", sym(SDLK_KP_ENTER), Kind::command, Cmd::activate},
      {"Space", sym(SDLK_SPACE), Kind::command, Cmd::activate},
      {"Return held down acts once", sym(SDLK_RETURN, KMOD_NONE, 1), Kind::nothing},
      {"Backspace", sym(SDLK_BACKSPACE), Kind::back},
      {"S", sym(SDLK_s), Kind::command, Cmd::shortcut, 's'},
      {"Shift+S", sym(SDLK_s, KMOD_RSHIFT), Kind::command, Cmd::shortcut, 's'},
      {"Q", sym(SDLK_q), Kind::command, Cmd::shortcut, 'q'},
      {"E", sym(SDLK_e), Kind::command, Cmd::shortcut, 'e'},
      {"B", sym(SDLK_b), Kind::command, Cmd::shortcut, 'b'},
      {"M", sym(SDLK_m), Kind::command, Cmd::shortcut, 'm'},
      {"X", sym(SDLK_x), Kind::command, Cmd::shortcut, 'x'},
      {"N", sym(SDLK_n), Kind::command, Cmd::shortcut, 'n'},
      {"C", sym(SDLK_c), Kind::command, Cmd::shortcut, 'c'},
      {"S held down acts once", sym(SDLK_s, KMOD_NONE, 1), Kind::nothing},
      {"Ctrl+C is the system's", sym(SDLK_c, KMOD_LCTRL), Kind::nothing},
      {"Z", sym(SDLK_z), Kind::nothing},
      {"pad A", pad(SDL_CONTROLLER_BUTTON_A), Kind::command, Cmd::activate},
      {"pad B", pad(SDL_CONTROLLER_BUTTON_B), Kind::back},
      {"pad Start", pad(SDL_CONTROLLER_BUTTON_START), Kind::command, Cmd::shortcut, 's'},
      {"pad up", pad(SDL_CONTROLLER_BUTTON_DPAD_UP), Kind::command, Cmd::up},
      {"pad down", pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Kind::command, Cmd::down},
      {"pad left", pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Kind::command, Cmd::left},
      {"pad right", pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Kind::command, Cmd::right},
      {"pad X", pad(SDL_CONTROLLER_BUTTON_X), Kind::nothing},
  };
  for (const KeyCase& c : cases) {
    // No latch is passed, since none of these rows is a stick movement.
    const GameInput in = translate_event(c.event, plain);
    EXPECT_EQ(in.kind, c.kind) << c.what;
    if (c.kind != Kind::command || in.kind != Kind::command) continue;
    EXPECT_EQ(in.command.kind, c.command) << c.what;
    EXPECT_EQ(in.command.letter, c.letter) << c.what;
  }
}

TEST(TranslateEvent, TheStickMovesOncePerPushAndOnlyBackFromTheMiddle) {
  // One latch serves the whole sequence and remembers the pushes between calls, so each check
  // below depends on those before it and their order matters.
  keno::sdl::StickLatch latch;
  const auto at = [&](SDL_GameControllerAxis axis, Sint16 v) {
    return translate_event(stick(axis, v), plain, &latch);
  };
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_LEFTX, 12000).kind, Kind::nothing);  // not far enough
  // A push counts somewhere above 12000, but is released only nearer the middle: 12000 is too
  // little to start one and too much to end one. That gap keeps a stick wavering around one value
  // from sending a stream of moves. Only the 0 further down lets 30000 count again.
  GameInput in = at(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  // Stops the test here on failure, because `command` has meaning only for this kind.
  ASSERT_EQ(in.kind, Kind::command);
  EXPECT_EQ(in.command.kind, Cmd::right);
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_LEFTX, 32000).kind, Kind::nothing);  // held there
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_LEFTX, 12000).kind, Kind::nothing);  // on its way back
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_LEFTX, 30000).kind, Kind::nothing);  // never reached the middle
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_LEFTX, 0).kind, Kind::nothing);
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_LEFTX, 30000).command.kind, Cmd::right);
  in = at(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  // X is still held at 30000 from the step before, yet Y gives its own command: a push on one axis
  // does not block the other.
  ASSERT_EQ(in.kind, Kind::command);
  EXPECT_EQ(in.command.kind, Cmd::up);
  // The same value that moved the left stick does nothing on the right one, even with a latch.
  EXPECT_EQ(at(SDL_CONTROLLER_AXIS_RIGHTX, 30000).kind, Kind::nothing);
  // Without a latch the stick is not read.
  EXPECT_EQ(translate_event(stick(SDL_CONTROLLER_AXIS_LEFTX, -30000), plain).kind, Kind::nothing);
}

}  // namespace keys
