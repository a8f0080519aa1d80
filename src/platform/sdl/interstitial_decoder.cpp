#include "platform/sdl/interstitial_decoder.hpp"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>

namespace keno::sdl {

house_ads::InterstitialDecoder interstitial_file_decoder() {
  return [](const std::filesystem::path& file) -> std::optional<house_ads::Picture> {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    house_ads::Picture p;
    p.width = rgba->w;
    p.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    p.rgba.resize(row * static_cast<std::size_t>(p.height));
    if (SDL_LockSurface(rgba) == 0) {
      const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
      for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(y),
                    pixels + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y),
                    row);
      SDL_UnlockSurface(rgba);
    } else {
      p = {};
    }
    SDL_FreeSurface(rgba);
    if (p.rgba.empty()) return std::nullopt;
    return p;
  };
}

}  // namespace keno::sdl
