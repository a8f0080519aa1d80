/*
 * Draws discs, thick lines, rectangles and seven-segment digits straight to the renderer it is
 * given, keeping no state of its own. Discs and lines go to SDL_RenderGeometry as untextured
 * triangles that carry their own colour. Digits are built from fill(), which leaves the renderer's
 * draw colour changed.
 */
#include "platform/sdl/shapes.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace keno::sdl {

void fill_circle(SDL_Renderer* r, float cx, float cy, float radius, SDL_Color c) {
  constexpr int segments = 40;
  std::vector<SDL_Vertex> v;
  v.reserve(segments * 3);
  const SDL_FPoint none{0, 0};
  for (int i = 0; i < segments; ++i) {
    // Each wedge spans 9 degrees, and its end angle is the next one's start, so no gap opens
    // between them.
    const double a0 = 2 * std::numbers::pi * i / segments,
                 a1 = 2 * std::numbers::pi * (i + 1) / segments;
    v.push_back({{cx, cy}, c, none});
    v.push_back({{cx + radius * static_cast<float>(std::cos(a0)),
                  cy + radius * static_cast<float>(std::sin(a0))},
                 c,
                 none});
    v.push_back({{cx + radius * static_cast<float>(std::cos(a1)),
                  cy + radius * static_cast<float>(std::sin(a1))},
                 c,
                 none});
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void thick_line(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Coincident ends draw nothing, which also keeps the divisions below from dividing by zero.
  if (len <= 0) return;
  // The line's normal at half the width: from (0,0) to (10,0) at width 4 it is (0,2), giving edges
  // at y = 2 and y = -2.
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  const SDL_FPoint none{0, 0};
  const SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, c, none},
                           {{a.x - nx, a.y - ny}, c, none},
                           {{b.x - nx, b.y - ny}, c, none},
                           {{b.x + nx, b.y + ny}, c, none}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, nullptr, v, 4, order, 6);
}

void fill(SDL_Renderer* r, const SDL_FRect& rect, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(r, &rect);
}

// Seven-segment digits, for when the font cannot be opened: segments a to g
// (top, top right, bottom right, bottom, bottom left, top left, middle).
void segment_digit(SDL_Renderer* r, int digit, const SDL_FRect& box, SDL_Color c) {
  // Bit s of an entry lights seg[s]; digit indexes the table directly, so it must be 0 to 9.
  static constexpr unsigned char lit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                            0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const float t = box.w / 5;  // stroke
  const float x0 = box.x, x1 = box.x + box.w - t;
  const float y0 = box.y, ym = box.y + (box.h - t) / 2, y1 = box.y + box.h - t;
  const float hw = box.w, vh = box.h / 2;
  // In a 50 by 90 box t is 10 and ym 40: upper strokes cover y 0 to 45, lower ones 40 to 85.
  const SDL_FRect seg[7] = {{x0, y0, hw, t}, {x1, y0, t, vh}, {x1, ym, t, vh}, {x0, y1, hw, t},
                            {x0, ym, t, vh}, {x0, y0, t, vh}, {x0, ym, hw, t}};
  for (int s = 0; s < 7; ++s)
    if (lit[digit] & (1u << s)) fill(r, seg[s], c);
}

}  // namespace keno::sdl
