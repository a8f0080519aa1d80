// The start in small pieces (a web page's, one task a piece): the first
// frame's pictures and texts are each made in a piece before the one that
// paints it, so that the painting piece makes none; and the window then
// shows what a start in one go shows, pixel for pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/sdl/sdl_game.hpp"
#include "runtime/image_table.hpp"
#include "support/window_game.hpp"

namespace {

using keno::sdl::SdlGame;

std::vector<Uint32> window_pixels(SdlGame& game) {
  SDL_Renderer* renderer = SDL_GetRenderer(game.window());
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4),
            0)
      << SDL_GetError();
  return pixels;
}

std::vector<bool> held_images(SdlGame& game) {
  std::vector<bool> held;
  for (std::size_t i = 0; i < keno::image_table().size(); ++i)
    held.push_back(game.painter().images().holds(static_cast<int>(i)));
  return held;
}

class StartInPieces : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  keno::sdl::Options options(bool small) const {
    keno::sdl::Options o = keno::test::dummy_window_options();
    o.window_w = GetParam().first;
    o.window_h = GetParam().second;
    o.small_start_pieces = small;
    return o;
  }
};

TEST_P(StartInPieces, ThePieceThatPaintsTheFirstFrameMakesNothingAndShowsWhatOneGoShows) {
  SdlGame pieces(options(true));
  SdlGame::Start start = SdlGame::Start::more;
  bool painted = false;
  // A guard only: the start has a few dozen pieces.
  for (int n = 0; n < 1000 && start == SdlGame::Start::more; ++n) {
    const std::uint64_t rasterised = pieces.painter().text_cache().rasterised();
    const std::vector<bool> held = held_images(pieces);
    const std::uint64_t presents = pieces.presents();
    start = pieces.init_piece();
    if (painted || pieces.presents() == presents) continue;
    painted = true;
    EXPECT_EQ(pieces.painter().text_cache().rasterised(), rasterised)
        << "the painting piece rasterised text";
    for (const auto& command : pieces.painter().window_frame().commands()) {
      const auto* image = std::get_if<keno::ImageDraw>(&command);
      if (!image) continue;
      EXPECT_TRUE(held[static_cast<std::size_t>(image->image)])
          << keno::image_table()[static_cast<std::size_t>(image->image)].name
          << " was made by the painting piece";
    }
  }
  ASSERT_EQ(start, SdlGame::Start::started);
  ASSERT_TRUE(painted);
  EXPECT_GT(pieces.painter().text_cache().rasterised(), 0u);

  SdlGame whole(options(false));
  ASSERT_TRUE(whole.init());
  EXPECT_EQ(pieces.app().world().screen(), whole.app().world().screen());
  EXPECT_TRUE(window_pixels(pieces) == window_pixels(whole));
}

// The game's own size, and a phone's at a pixel ratio of 3 (the text drawn
// larger, the pictures scaled, the bars beside them).
INSTANTIATE_TEST_SUITE_P(Windows, StartInPieces,
                         ::testing::Values(std::pair{960, 640}, std::pair{2532, 1170}));

}  // namespace
