/*
 * Loads an image file into a Picture that owns its pixels, either as palette indices with their
 * colours or as plain RGBA. The returned decoder captures nothing; a failed load or conversion
 * gives an empty optional, and a partly filled picture is dropped with it.
 */
#include "platform/sdl/interstitial_decoder.hpp"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

namespace {

// A palette picture (the house ad is one) is kept as read, a byte a pixel
// and its colours; any other is converted to R, G, B, A bytes. An index past
// the palette is left to SDL's conversion.
bool read_pixels(SDL_Surface& s, house_ads::Picture& p) {
  const auto row_of = [&](int y) {
    return static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
  };
  // A colour key marks a transparent index outside the palette's own colours, so such a picture
  // takes the conversion instead.
  bool indexed = s.format->palette && s.format->BitsPerPixel == 8 && !SDL_HasColorKey(&s);
  // The first index outside the palette clears the flag and ends both loops: with 16 colours, an
  // index of 16 does.
  for (int y = 0; indexed && y < s.h; ++y)
    for (int x = 0; indexed && x < s.w; ++x) indexed = row_of(y)[x] < s.format->palette->ncolors;
  if (indexed) {
    const SDL_Palette& palette = *s.format->palette;
    for (int c = 0; c < palette.ncolors; ++c)
      p.palette.insert(p.palette.end(), {palette.colors[c].r, palette.colors[c].g,
                                         palette.colors[c].b, palette.colors[c].a});
    // Rows are stored without the surface's padding: at width 5 and pitch 8, five bytes of each
    // row are copied and row 2 starts at index 10.
    p.indices.resize(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
    for (int y = 0; y < s.h; ++y)
      std::memcpy(p.indices.data() + static_cast<std::size_t>(s.w) * static_cast<std::size_t>(y),
                  row_of(y), static_cast<std::size_t>(s.w));
    return true;
  }
  const std::size_t row = static_cast<std::size_t>(s.w) * 4;
  // RGBA32 names the byte order in memory, so the bytes are R, G, B, A on little-endian and
  // big-endian machines alike.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(&s, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba || SDL_LockSurface(rgba.get()) != 0) return false;
  p.rgba.resize(row * static_cast<std::size_t>(s.h));
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(p.rgba.data() + row * static_cast<std::size_t>(y),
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
    if (!read_pixels(*loaded, p) || !p.whole()) return std::nullopt;
    return p;
  };
}

}  // namespace keno::sdl
