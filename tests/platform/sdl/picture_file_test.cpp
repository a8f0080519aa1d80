// The table's pictures as the software renderer's bank reads them: a palette
// picture left a byte a pixel and expanded through its palette gives, pixel
// for pixel, what PNG decoding gives it (its see-through colours included),
// with the same opacity and the same empty frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <string>

#include "platform/sdl/picture_file.hpp"
#include "runtime/image_table.hpp"

namespace {

using keno::sdl::decode_picture;
using keno::sdl::DecodedPicture;

constexpr Uint32 window_format = SDL_PIXELFORMAT_RGB888;

std::size_t pixels_differing(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return ~std::size_t{0};
  std::size_t differ = 0;
  for (int y = 0; y < a.h; ++y) {
    const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * a.pitch);
    const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * b.pitch);
    for (int x = 0; x < a.w; ++x) differ += ra[x] != rb[x];
  }
  return differ;
}

TEST(PictureFile, APalettePictureLeftIndexedExpandsToThePixelsOfPngDecoding) {
  const auto table = keno::image_table();
  int translucent_indexed = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string name(table[i].name);
    const DecodedPicture decoded = decode_picture(i, KENO_ASSET_DIR "/images", window_format);
    DecodedPicture indexed = decode_picture(i, KENO_ASSET_DIR "/images", window_format, true);
    ASSERT_TRUE(decoded.problem.empty()) << decoded.problem;
    ASSERT_TRUE(indexed.problem.empty()) << indexed.problem;
    EXPECT_EQ(indexed.opaque, decoded.opaque) << name;
    EXPECT_EQ(indexed.empty_frames, decoded.empty_frames) << name;
    if (!indexed.indexed) continue;
    translucent_indexed += !indexed.opaque;
    const keno::sdl::SurfacePtr expanded = keno::sdl::expand(
        *indexed.indexed, indexed.opaque ? window_format : Uint32{SDL_PIXELFORMAT_ARGB8888});
    ASSERT_TRUE(expanded) << name;
    EXPECT_EQ(pixels_differing(*expanded, *decoded.pixels), 0u) << name;
  }
  // The win show's banner and rays among them: a quarter of their bytes
  // while their textures are made.
  EXPECT_GT(translucent_indexed, 100);
  for (const char* name : {"winbanner", "winrays"}) {
    const DecodedPicture d = decode_picture(static_cast<std::size_t>(keno::find_image(name)),
                                            KENO_ASSET_DIR "/images", window_format, true);
    EXPECT_TRUE(d.indexed && !d.pixels) << name << " was expanded as it was read";
  }
}

}  // namespace
