// The arithmetic of the window: where the 960-wide logical screen sits in the
// window's pixels and how a click or a finger maps back to logical units. Free
// of SDL so the tests can run it.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/frame.hpp"

namespace keno::sdl {

// The logical screen scaled to fit the output, centred, with bars on the two
// sides that are left over. `scale` is output pixels per logical unit.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  double scale = 1;
};

inline Viewport fit_viewport(int out_w, int out_h, double logical_w, double logical_h) {
  if (out_w <= 0 || out_h <= 0 || logical_w <= 0 || logical_h <= 0) return {0, 0, 0, 0, 1};
  const double scale = std::min(out_w / logical_w, out_h / logical_h);
  // Round the size, not the scale: the picture fills the output exactly along
  // its tighter side, and the bars share the rest evenly.
  const int w = std::min(out_w, static_cast<int>(std::lround(logical_w * scale)));
  const int h = std::min(out_h, static_cast<int>(std::lround(logical_h * scale)));
  return {(out_w - w) / 2, (out_h - h) / 2, w, h, scale};
}

struct LogicalPoint {
  double x, y;
};

// An output pixel position to logical units; nothing when it falls in a bar
// (or off the output), so a tap beside the picture touches nothing.
inline std::optional<LogicalPoint> to_logical(const Viewport& vp, double px, double py,
                                              double logical_w, double logical_h) {
  if (vp.w <= 0 || vp.h <= 0) return std::nullopt;
  const double x = (px - vp.x) / vp.scale;
  const double y = (py - vp.y) / vp.scale;
  if (x < 0 || y < 0 || x >= logical_w || y >= logical_h) return std::nullopt;
  return LogicalPoint{x, y};
}

// Mouse positions come in window points, which on a high-DPI screen are not
// output pixels: scale them by output size over window size first.
inline double points_to_pixels(double points, int window_size, int output_size) {
  if (window_size <= 0) return points;
  return points * output_size / window_size;
}

}  // namespace keno::sdl
