#include "platform/sdl/image_bank.hpp"

#include <SDL_image.h>

#include <cmath>

#include "runtime/image_table.hpp"

namespace keno::sdl {

void ImageBank::load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
                     std::vector<std::string>& problems) {
  const auto table = keno::image_table();
  textures_.clear();
  textures_.resize(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const keno::ImageInfo& info = table[i];
    const std::filesystem::path path = image_dir / (std::string(info.name) + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      problems.push_back("missing image " + path.string());
      continue;
    }
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
      problems.push_back("cannot read image " + path.string() + ": " + IMG_GetError());
      continue;
    }
    const int want_w = info.frames * info.width;
    if (surface->w != want_w || surface->h != info.height) {
      problems.push_back("image " + path.string() + " is " + std::to_string(surface->w) + "x" +
                         std::to_string(surface->h) + ", expected " + std::to_string(want_w) + "x" +
                         std::to_string(info.height) + " (" + std::to_string(info.frames) +
                         " frames of " + std::to_string(info.width) + "x" +
                         std::to_string(info.height) + ")");
      continue;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
      problems.push_back("cannot make a texture of " + path.string() + ": " + SDL_GetError());
      continue;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    textures_[i] = std::move(texture);
  }
}

void ImageBank::draw(SDL_Renderer* renderer, const Viewport& vp, int image, int frame, double x,
                     double y, double xscale, double yscale) const {
  if (image < 0 || static_cast<std::size_t>(image) >= textures_.size()) return;
  SDL_Texture* texture = textures_[static_cast<std::size_t>(image)].get();
  if (!texture || xscale == 0 || yscale == 0) return;
  const keno::ImageInfo& info = keno::image_table()[static_cast<std::size_t>(image)];
  const int f = ((frame % info.frames) + info.frames) % info.frames;
  const SDL_Rect src{f * info.width, 0, info.width, info.height};

  const double w = info.width * std::abs(xscale);
  const double h = info.height * std::abs(yscale);
  const double left = xscale < 0 ? x - w : x;
  const double top = yscale < 0 ? y - h : y;
  // Whole pixels at both edges: neighbouring cells meet without seams or
  // overlaps however the window is scaled.
  const double px1 = std::round(vp.x + left * vp.scale);
  const double py1 = std::round(vp.y + top * vp.scale);
  const double px2 = std::round(vp.x + (left + w) * vp.scale);
  const double py2 = std::round(vp.y + (top + h) * vp.scale);
  const SDL_Rect dst{static_cast<int>(px1), static_cast<int>(py1), static_cast<int>(px2 - px1),
                     static_cast<int>(py2 - py1)};
  if (dst.w <= 0 || dst.h <= 0) return;
  int flip = SDL_FLIP_NONE;
  if (xscale < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (yscale < 0) flip |= SDL_FLIP_VERTICAL;
  if (flip == SDL_FLIP_NONE) {
    SDL_RenderCopy(renderer, texture, &src, &dst);
  } else {
    SDL_RenderCopyEx(renderer, texture, &src, &dst, 0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
  }
}

}  // namespace keno::sdl
