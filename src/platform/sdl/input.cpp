/*
 * Turns one SDL event at a time into one GameInput; an event without a use here comes back as the
 * default value, whose kind is nothing. The event's type picks the path: pointer positions become
 * output pixels and then pass through the letterbox, while keys, buttons and the stick become
 * commands or the back key. The code keeps no state of its own between events. Its one memory is
 * the StickLatch the caller lends, which must be the same object from one axis event to the next.
 */
#include "platform/sdl/input.hpp"

#include "platform/sdl/letterbox.hpp"
#include "runtime/frame.hpp"

namespace keno::sdl {

namespace {

// An output pixel position as a touch, unless it falls in a bar.
GameInput touch_at(double px, double py, const WindowSize& size) {
  // The viewport is worked out anew for each press, so it follows the size passed in. With a
  // 960x640 screen on a 1920x1080 output the scale is 1.6875 and the picture starts at x 150: a
  // press at 100 is in the bar, one at 960 is logical 480.
  const Viewport vp = fit_viewport(size.output_w, size.output_h, screen_width, screen_height);
  const auto point = to_logical(vp, px, py, screen_width, screen_height);
  if (!point) return {};
  return {GameInput::Kind::touch, point->x, point->y};
}

using Cmd = keno::KeyCommand::Kind;

GameInput command(Cmd kind, char letter = 0) {
  GameInput in{GameInput::Kind::command};
  in.command = {kind, letter};
  return in;
}

struct KeyEntry {
  SDL_Keycode key;
  Cmd kind;
  char letter;
};

// The keys, by symbol. Tab with Shift goes the other way.
constexpr KeyEntry keys[] = {
    {SDLK_TAB, Cmd::next, 0},          {SDLK_LEFT, Cmd::left, 0},
    {SDLK_RIGHT, Cmd::right, 0},       {SDLK_UP, Cmd::up, 0},
    {SDLK_DOWN, Cmd::down, 0},         {SDLK_RETURN, Cmd::activate, 0},
    {SDLK_KP_ENTER, Cmd::activate, 0}, {SDLK_RETURN2, Cmd::activate, 0},
    {SDLK_SPACE, Cmd::activate, 0},    {SDLK_s, Cmd::shortcut, 's'},
    {SDLK_q, Cmd::shortcut, 'q'},      {SDLK_e, Cmd::shortcut, 'e'},
    {SDLK_b, Cmd::shortcut, 'b'},      {SDLK_m, Cmd::shortcut, 'm'},
    {SDLK_x, Cmd::shortcut, 'x'},      {SDLK_n, Cmd::shortcut, 'n'},
    {SDLK_c, Cmd::shortcut, 'c'},
};

GameInput button_input(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return command(Cmd::up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return command(Cmd::down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return command(Cmd::left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return command(Cmd::right);
    case SDL_CONTROLLER_BUTTON_A:
      return command(Cmd::activate);
    case SDL_CONTROLLER_BUTTON_B:
      return {GameInput::Kind::back};
    case SDL_CONTROLLER_BUTTON_START:
      return command(Cmd::shortcut, 's');
    default:
      return {};
  }
}

// Past this the stick is pushed; under the lower mark it is back in the middle.
constexpr int stick_push = 16000, stick_rest = 8000;

GameInput stick_input(const SDL_ControllerAxisEvent& axis, StickLatch& stick) {
  const bool horizontal = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!horizontal && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return {};
  // Each axis has its own latch, so a diagonal push can give one move on each.
  int& latch = horizontal ? stick.x : stick.y;
  const int v = axis.value;
  if (v > -stick_rest && v < stick_rest) {
    latch = 0;
    return {};
  }
  // Between the two marks side is 0 and the latch stays set, so a stick trembling around 16000
  // moves once. Readings of 17000, 12000, 17000, 5000, 17000 move twice, on the first and the
  // last. A swing straight to the opposite side differs from the latch and moves at once.
  const int side = v >= stick_push ? 1 : v <= -stick_push ? -1 : 0;
  if (side == 0 || side == latch) return {};
  latch = side;
  if (horizontal) return command(side > 0 ? Cmd::right : Cmd::left);
  // SDL's vertical axis grows downwards, so a positive side is down.
  return command(side > 0 ? Cmd::down : Cmd::up);
}

GameInput key_input(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  // These tests come before the one for modifiers, so Escape and F12 act even with Ctrl or Alt
  // held.
  if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) return {GameInput::Kind::back};
  if (code == SDL_SCANCODE_F12) return {GameInput::Kind::screenshot};
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_BACKSPACE || sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
    return {GameInput::Kind::back};
  // A shortcut with Ctrl or Alt is the system's, not the game's.
  if (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return {};
  for (const KeyEntry& e : keys) {
    if (e.key != sym) continue;
    if (e.kind == Cmd::next && (key.keysym.mod & KMOD_SHIFT)) return command(Cmd::previous);
    return command(e.kind, e.letter);
  }
  return {};
}

}  // namespace

GameInput translate_event(const SDL_Event& event, const WindowSize& size, StickLatch* stick) {
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return {};
      // Finger positions are fractions of the window, so they scale straight to output pixels: 0.5
      // of 1920 is 960.
      return touch_at(static_cast<double>(event.tfinger.x) * size.output_w,
                      static_cast<double>(event.tfinger.y) * size.output_h, size);
    case SDL_MOUSEBUTTONDOWN:
      // A finger's own mouse echo: the finger event was the touch.
      if (event.button.which == SDL_TOUCH_MOUSEID) return {};
      if (event.button.button != SDL_BUTTON_LEFT) return {};
      return touch_at(points_to_pixels(event.button.x, size.window_w, size.output_w),
                      points_to_pixels(event.button.y, size.window_h, size.output_h), size);
    case SDL_KEYDOWN: {
      if (event.key.repeat) {
        // Held down, the arrows and Tab walk on; nothing else acts twice.
        const GameInput in = key_input(event.key);
        // Back and screenshot are not commands, so a held Escape or F12 fails the first test.
        const bool walks = in.kind == GameInput::Kind::command &&
                           in.command.kind != Cmd::activate && in.command.kind != Cmd::shortcut;
        return walks ? in : GameInput{};
      }
      return key_input(event.key);
    }
    case SDL_CONTROLLERBUTTONDOWN:
      return button_input(event.cbutton.button);
    case SDL_CONTROLLERAXISMOTION:
      if (!stick) return {};
      return stick_input(event.caxis, *stick);
    default:
      return {};
  }
}

}  // namespace keno::sdl
