#include "platform/sdl/interstitial_decoder.hpp"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

namespace {

// Red, green, blue and alpha bytes of every pixel, row after row. A palette
// picture (the house ad's) is looked up straight into them, rather than
// through a converted copy of the whole picture held beside them.
bool rgba_bytes(SDL_Surface& s, std::vector<std::uint8_t>& out) {
  const std::size_t row = static_cast<std::size_t>(s.w) * 4;
  out.resize(row * static_cast<std::size_t>(s.h));
  const auto row_of = [&](int y) {
    return static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
  };
  bool looked_up = s.format->palette && s.format->BitsPerPixel == 8 && !SDL_HasColorKey(&s);
  // An index past the palette is left to SDL's conversion.
  for (int y = 0; looked_up && y < s.h; ++y)
    for (int x = 0; looked_up && x < s.w; ++x)
      looked_up = row_of(y)[x] < s.format->palette->ncolors;
  if (looked_up) {
    const SDL_Palette& palette = *s.format->palette;
    for (int y = 0; y < s.h; ++y) {
      const std::uint8_t* from = row_of(y);
      std::uint8_t* to = out.data() + row * static_cast<std::size_t>(y);
      for (int x = 0; x < s.w; ++x, to += 4) {
        const SDL_Color& c = palette.colors[from[x]];
        to[0] = c.r, to[1] = c.g, to[2] = c.b, to[3] = c.a;
      }
    }
    return true;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(&s, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba || SDL_LockSurface(rgba.get()) != 0) return false;
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.data() + row * static_cast<std::size_t>(y),
                pixels + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), row);
  SDL_UnlockSurface(rgba.get());
  return true;
}

}  // namespace

house_ads::InterstitialDecoder interstitial_file_decoder() {
  return [](const std::filesystem::path& file) -> std::optional<house_ads::Picture> {
    SurfacePtr loaded(IMG_Load(file.string().c_str()));
    if (!loaded) return std::nullopt;
    house_ads::Picture p;
    p.width = loaded->w;
    p.height = loaded->h;
    if (!rgba_bytes(*loaded, p.rgba) || p.rgba.empty()) return std::nullopt;
    return p;
  };
}

}  // namespace keno::sdl
