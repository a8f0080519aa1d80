// What the game makes of SDL's input events: a touch at a point of the
// logical screen, the back key, the screenshot key, or nothing. Events of the
// app and the window (quit, background, focus, size) are SdlGame's own.
#pragma once

#include <SDL.h>

namespace keno::sdl {

// The window's size in points (what mouse positions come in) and its
// renderer's output in pixels (what the picture fills).
struct WindowSize {
  int window_w = 0, window_h = 0;
  int output_w = 0, output_h = 0;
};

struct GameInput {
  enum class Kind { nothing, touch, back, screenshot };
  Kind kind = Kind::nothing;
  double x = 0, y = 0;  // a touch, in logical units
};

// A finger down or a left click becomes a touch where it falls on the
// letterboxed picture (nothing in the bars beside it; a finger's mouse echo
// and a mouse's finger echo are not touches again); Escape and the Android
// back key are the back key; F12 asks for a screenshot. Key repeats and
// everything else give nothing.
GameInput translate_event(const SDL_Event& event, const WindowSize& size);

}  // namespace keno::sdl
