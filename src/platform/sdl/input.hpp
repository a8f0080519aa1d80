// What the game makes of SDL's input events: a touch at a point of the
// logical screen, the back key, the screenshot key, a command of the keyboard
// or the gamepad (controls/focus.hpp), or nothing. Events of the app and the
// window (quit, background, focus, size) are SdlGame's own.
#pragma once

#include <SDL.h>

#include "controls/focus.hpp"

namespace keno::sdl {

// The window's size in points (what mouse positions come in) and its
// renderer's output in pixels (what the picture fills).
struct WindowSize {
  int window_w = 0, window_h = 0;
  int output_w = 0, output_h = 0;
};

struct GameInput {
  enum class Kind { nothing, touch, back, screenshot, command };
  Kind kind = Kind::nothing;
  double x = 0, y = 0;         // a touch, in logical units
  keno::KeyCommand command{};  // a command
};

// Where the gamepad's left stick stands, as far as moving the focus goes: a
// push past the threshold moves once, and the stick must come back near the
// middle before it moves again.
struct StickLatch {
  int x = 0, y = 0;  // -1, 0 or 1 on each axis
};

// A finger down or a left click becomes a touch where it falls on the
// letterboxed picture (nothing in the bars beside it; a finger's mouse echo
// and a mouse's finger echo are not touches again); Escape and the Android
// back key are the back key; F12 asks for a screenshot. Key repeats and
// everything else give nothing.
//
// The keyboard, by the key's symbol (its letter in the keyboard's layout):
// Tab and Shift+Tab, the arrows, Enter and Space, Backspace as the back key,
// and the play screen's letters S Q E B M X N C. The gamepad: D-pad (and the
// left stick, through `stick`) moves, A activates, B is the back key, Start
// is START. Without `stick` the stick does nothing.
GameInput translate_event(const SDL_Event& event, const WindowSize& size,
                          StickLatch* stick = nullptr);

}  // namespace keno::sdl
