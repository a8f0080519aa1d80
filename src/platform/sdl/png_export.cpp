#include "platform/sdl/png_export.hpp"

#include <SDL_image.h>

#include <cstdio>
#include <system_error>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

bool export_png(SDL_Renderer* renderer, int w, int h, const std::function<void()>& paint,
                const std::filesystem::path& path) {
  if (w <= 0 || h <= 0) return false;
  TexturePtr target(
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!target || !pixels || SDL_SetRenderTarget(renderer, target.get()) != 0) {
    std::fprintf(stderr, "keno: cannot make a picture: %s\n", SDL_GetError());
    return false;
  }
  paint();
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         pixels->pixels, pixels->pitch) == 0;
  SDL_SetRenderTarget(renderer, nullptr);
  if (!read || IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
    std::fprintf(stderr, "keno: cannot save %s: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

std::filesystem::path next_screenshot_path(const std::filesystem::path& dir, int& count) {
  std::error_code ec;
  std::filesystem::path path;
  do {
    char name[32];
    std::snprintf(name, sizeof name, "keno-%04d.png", ++count);
    path = dir / name;
  } while (std::filesystem::exists(path, ec));
  return path;
}

}  // namespace keno::sdl
