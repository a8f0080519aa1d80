#include "platform/sdl/painter.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace keno::sdl {

void Painter::load(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
                   std::vector<std::string>& problems) {
  images_.load(renderer, asset_dir / "images", problems);
  text_.load(asset_dir / "fonts", problems);
}

void Painter::reload(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
                     std::vector<std::string>& problems) {
  text_.clear();
  images_.load(renderer, asset_dir / "images", problems);
}

void Painter::paint(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame) {
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (vp.w <= 0 || vp.h <= 0) return;
  const SDL_Rect clip{vp.x, vp.y, vp.w, vp.h};
  SDL_RenderSetClipRect(renderer, &clip);

  for (const DrawCommand& command : frame.commands()) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, ImageDraw>) {
            images_.draw(renderer, vp, c.image, c.frame, c.x, c.y, c.xscale, c.yscale);
          } else if constexpr (std::is_same_v<T, keno::TextDraw>) {
            text_.draw(renderer, vp, c);
          } else {
            const double x1 = std::round(vp.x + std::min(c.x1, c.x2) * vp.scale);
            const double y1 = std::round(vp.y + std::min(c.y1, c.y2) * vp.scale);
            const double x2 = std::round(vp.x + std::max(c.x1, c.x2) * vp.scale);
            const double y2 = std::round(vp.y + std::max(c.y1, c.y2) * vp.scale);
            const SDL_Rect r{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                             static_cast<int>(y2 - y1)};
            if (r.w <= 0 || r.h <= 0) return;
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(c.colour >> 16),
                                   static_cast<Uint8>(c.colour >> 8), static_cast<Uint8>(c.colour),
                                   255);
            SDL_RenderFillRect(renderer, &r);
          }
        },
        command);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  text_.end_paint();
}

}  // namespace keno::sdl
