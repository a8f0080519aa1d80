#include "platform/sdl/input.hpp"

#include "platform/sdl/letterbox.hpp"
#include "runtime/frame.hpp"

namespace keno::sdl {

namespace {

// An output pixel position as a touch, unless it falls in a bar.
GameInput touch_at(double px, double py, const WindowSize& size) {
  const Viewport vp = fit_viewport(size.output_w, size.output_h, screen_width, screen_height);
  const auto point = to_logical(vp, px, py, screen_width, screen_height);
  if (!point) return {};
  return {GameInput::Kind::touch, point->x, point->y};
}

}  // namespace

GameInput translate_event(const SDL_Event& event, const WindowSize& size) {
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return {};
      return touch_at(static_cast<double>(event.tfinger.x) * size.output_w,
                      static_cast<double>(event.tfinger.y) * size.output_h, size);
    case SDL_MOUSEBUTTONDOWN:
      // A finger's own mouse echo: the finger event was the touch.
      if (event.button.which == SDL_TOUCH_MOUSEID) return {};
      if (event.button.button != SDL_BUTTON_LEFT) return {};
      return touch_at(points_to_pixels(event.button.x, size.window_w, size.output_w),
                      points_to_pixels(event.button.y, size.window_h, size.output_h), size);
    case SDL_KEYDOWN: {
      if (event.key.repeat) return {};
      const SDL_Scancode key = event.key.keysym.scancode;
      if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK) return {GameInput::Kind::back};
      if (key == SDL_SCANCODE_F12) return {GameInput::Kind::screenshot};
      return {};
    }
    default:
      return {};
  }
}

}  // namespace keno::sdl
