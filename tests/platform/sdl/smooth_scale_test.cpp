// A part of a picture scaled alone is exactly that part of SDL's own smooth
// scaling of the whole picture: for 32-bit and palette pictures, a frame cut
// from a strip, at the scales of the windows a player has.
#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <vector>

#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/smooth_scale.hpp"

namespace {

using keno::sdl::ScaleSource;
using keno::sdl::SurfacePtr;

struct Scaling {
  int w, h, out_w, out_h;
};

class SmoothScale : public ::testing::TestWithParam<Scaling> {};

Uint32 at(const SDL_Surface& s, int x, int y) {
  return static_cast<const Uint32*>(s.pixels)[y * s.pitch / 4 + x];
}

// Parts that meet the picture's edges and parts inside it, one pixel wide
// and tall among them.
std::vector<SDL_Rect> parts_of(int w, int h, std::mt19937& random) {
  std::vector<SDL_Rect> parts{{0, 0, w, h}, {0, 0, 1, 1}, {w - 1, h - 1, 1, 1}, {w / 2, 0, 1, h}};
  for (int k = 0; k < 20; ++k) {
    const int x = static_cast<int>(random() % static_cast<unsigned>(w));
    const int y = static_cast<int>(random() % static_cast<unsigned>(h));
    const int pw = 1 + static_cast<int>(random() % static_cast<unsigned>(w - x));
    const int ph = 1 + static_cast<int>(random() % static_cast<unsigned>(h - y));
    parts.push_back({x, y, pw, ph});
  }
  return parts;
}

TEST_P(SmoothScale, EveryPartIsThatPartOfTheWholeAsSdlScalesIt) {
  ASSERT_TRUE(keno::sdl::scale_part_matches_sdl());
  const Scaling c = GetParam();
  std::mt19937 random(static_cast<unsigned>(c.w * 31 + c.out_w));
  // A strip of three frames; the middle one is scaled, as a frame of an
  // image is, so that pixels beside it must not bleed in.
  SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, 3 * c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr indexed(SDL_CreateRGBSurfaceWithFormat(0, 3 * c.w, c.h, 8, SDL_PIXELFORMAT_INDEX8));
  SurfacePtr whole(
      SDL_CreateRGBSurfaceWithFormat(0, c.out_w, c.out_h, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr expanded(
      SDL_CreateRGBSurfaceWithFormat(0, 3 * c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr whole_indexed(
      SDL_CreateRGBSurfaceWithFormat(0, c.out_w, c.out_h, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(strip && indexed && whole && expanded && whole_indexed);
  std::vector<Uint32> palette(256);
  for (Uint32& p : palette) p = static_cast<Uint32>(random()) | 0xFF000000u;
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < 3 * c.w; ++x) {
      static_cast<Uint32*>(strip->pixels)[y * strip->pitch / 4 + x] = static_cast<Uint32>(random());
      const auto index = static_cast<Uint8>(random());
      static_cast<Uint8*>(indexed->pixels)[y * indexed->pitch + x] = index;
      static_cast<Uint32*>(expanded->pixels)[y * expanded->pitch / 4 + x] = palette[index];
    }
  }
  const SDL_Rect frame{c.w, 0, c.w, c.h};
  ASSERT_EQ(SDL_SoftStretchLinear(strip.get(), &frame, whole.get(), nullptr), 0);
  ASSERT_EQ(SDL_SoftStretchLinear(expanded.get(), &frame, whole_indexed.get(), nullptr), 0);

  const ScaleSource sources[] = {
      {static_cast<Uint8*>(strip->pixels) + c.w * 4, strip->pitch, c.w, c.h, nullptr},
      {static_cast<Uint8*>(indexed->pixels) + c.w, indexed->pitch, c.w, c.h, palette.data()}};
  const SDL_Surface* expected[] = {whole.get(), whole_indexed.get()};
  keno::sdl::ScaleScratch scratch;
  for (int s = 0; s < 2; ++s) {
    for (const SDL_Rect& part : parts_of(c.out_w, c.out_h, random)) {
      std::vector<Uint32> got(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h));
      keno::sdl::scale_part(sources[s], c.out_w, c.out_h, part, got.data(), part.w * 4, scratch);
      int wrong = 0;
      for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x)
          wrong += got[static_cast<std::size_t>(y * part.w + x)] !=
                   at(*expected[s], part.x + x, part.y + y);
      EXPECT_EQ(wrong, 0) << (s ? "palette" : "32-bit") << " part " << part.x << "," << part.y
                          << " " << part.w << "x" << part.h;
    }
  }
}

// Twice (1920x1280), four times (3840x2560), 1.5 and 0.75 times, and sizes
// that divide into nothing.
INSTANTIATE_TEST_SUITE_P(Scales, SmoothScale,
                         ::testing::Values(Scaling{96, 48, 192, 96}, Scaling{54, 52, 216, 208},
                                           Scaling{40, 40, 60, 60}, Scaling{200, 60, 150, 45},
                                           Scaling{37, 23, 101, 59}, Scaling{960, 640, 1920, 1280},
                                           Scaling{2, 2, 9, 9}));

}  // namespace
