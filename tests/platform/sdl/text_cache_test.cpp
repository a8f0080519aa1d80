// The SDL text cache on SDL's dummy video driver: a text that stays the same
// is rasterised once, lines no longer drawn nor shown are dropped, and the
// cache stays bounded however many texts a frame draws.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/paint_helpers.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/text_cache.hpp"

namespace {

using keno::sdl::TextCache;
using keno::sdl::Viewport;

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window_.reset(SDL_CreateWindow("t", 0, 0, 960, 640, SDL_WINDOW_HIDDEN));
    ASSERT_TRUE(window_);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    ASSERT_TRUE(renderer_);
    std::vector<std::string> problems;
    cache_.load(KENO_ASSET_DIR "/fonts", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  void TearDown() override {
    cache_.clear();
    cache_ = TextCache{};
    renderer_.reset();
    window_.reset();
    TTF_Quit();
    SDL_Quit();
  }
  void draw(const std::string& text, double scale = 1) {
    cache_.draw(renderer_.get(), Viewport{0, 0, 960, 640, scale},
                keno::TextDraw{text, 0, 100, 100, 0xFFFF00, keno::Align::Left, 1, 1});
  }

  static constexpr std::uint64_t idle = 120;
  const Viewport vp{0, 0, 960, 640, 1};
  keno::sdl::WindowPtr window_;
  keno::sdl::RendererPtr renderer_;
  TextCache cache_;
};

TEST_F(TextCacheTest, AnUnchangedTextIsRasterisedOnce) {
  for (int frame = 0; frame < 300; ++frame) {
    draw("CREDIT 500");
    cache_.end_paint();
  }
  EXPECT_EQ(cache_.rasterised(), 1u);
  EXPECT_EQ(cache_.size(), 1u);
}

TEST_F(TextCacheTest, EachLineIsCachedOnItsOwnAndAtEachScale) {
  draw("BET 5#PAID 0");
  draw("BET 5#WIN 10");  // the first line is the same line
  EXPECT_EQ(cache_.rasterised(), 3u);
  draw("BET 5", 2);  // a sharper window: rasterised anew at its size
  EXPECT_EQ(cache_.rasterised(), 4u);
}

// One font is opened per file and set to each size a line needs: a line
// rasterised after its font served other sizes (font 0 shares font 1's
// file) has the pixels of a font opened at the line's own size alone.
TEST_F(TextCacheTest, ALineAfterOtherSizesOfItsFontLooksAsFromItsOwnSize) {
  SDL_Renderer* r = renderer_.get();
  const auto picture = [&](const std::function<void()>& paint) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    paint();
    std::vector<Uint32> pixels(960 * 640);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 960 * 4),
              0);
    return pixels;
  };
  const char* line = "WIN 1,250";
  const SDL_Color yellow{255, 255, 0, 255};
  for (const double scale : {1.0, 1.5, 2.0}) {
    for (const double other : {0.5, 1.25, 3.0}) draw("BET 5 PAID 0", other);
    const std::vector<Uint32> drawn = picture([&] {
      cache_.draw(r, Viewport{0, 0, 960, 640, scale},
                  keno::TextDraw{line, 1, 10, 10, 0xFFFF00, keno::Align::Left, 1, 1});
    });
    const std::vector<Uint32> expected = picture([&] {
      keno::sdl::FontPtr font(TTF_OpenFont(KENO_ASSET_DIR "/fonts/DejaVuSans-Bold-Subset.ttf",
                                           static_cast<int>(std::lround(24 * scale))));
      ASSERT_TRUE(font);
      TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
      keno::sdl::SurfacePtr text(TTF_RenderUTF8_Blended(font.get(), line, yellow));
      ASSERT_TRUE(text);
      keno::sdl::TexturePtr texture(SDL_CreateTextureFromSurface(r, text.get()));
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      const int at = static_cast<int>(std::lround(10 * scale));
      const SDL_Rect dst{at, at, text->w, text->h};
      SDL_RenderCopy(r, texture.get(), nullptr, &dst);
    });
    EXPECT_GT(std::count(expected.begin(), expected.end(), 0xFFFFFF00u), 50) << scale;
    EXPECT_TRUE(drawn == expected) << "at scale " << scale;
  }
}

// Lines rasterised side by side by helper threads, each with faces of its
// own, are the very pixels the cache's own rasterising gives, at every size;
// the paint that follows rasterises nothing more.
TEST_F(TextCacheTest, LinesRasterisedBesideThePaintLookAsTheirOwn) {
  SDL_Renderer* r = renderer_.get();
  const std::vector<keno::TextDraw> texts = {
      {"HITS#WIN#1#2", 0, 10, 10, 0xFFFFFF, keno::Align::Left, 1, 1},
      {"EXTRA DRAW", 1, 300, 40, 0xFFFF00, keno::Align::Centre, 1, 1},
      {"Mark up to 10 numbers", 2, 20, 300, 0xC0C0FF, keno::Align::Left, 1, 1},
      {"BUY", 3, 900, 500, 0x00FF00, keno::Align::Right, 1.2, 1.2},
      {"MARKED#HIT#DRAWN", 5, 600, 200, 0xFFFFFF, keno::Align::Left, 1, 1},
  };
  std::vector<const keno::TextDraw*> pointers;
  for (const keno::TextDraw& t : texts) pointers.push_back(&t);
  const auto picture = [&](const Viewport& at) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const keno::TextDraw& t : texts) cache_.draw(r, at, t);
    std::vector<Uint32> pixels(960 * 640);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 960 * 4),
              0);
    return pixels;
  };
  keno::sdl::PaintHelpers helpers(3);
  for (const double scale : {1.0, 0.75, 1.5}) {
    const Viewport at{0, 0, 960, 640, scale};
    cache_.clear();
    const std::vector<Uint32> own = picture(at);
    EXPECT_GT(std::count(own.begin(), own.end(), 0xFFFFFFFFu), 50) << scale;
    cache_.clear();
    // The second size with the helpers' faces opened ahead.
    if (scale == 0.75)
      while (cache_.open_one_beside(helpers.workers())) {
      }
    const std::uint64_t before = cache_.rasterised();
    cache_.rasterise_beside(r, at, pointers, helpers);
    EXPECT_EQ(cache_.rasterised() - before, 10u) << "lines rasterised beside at " << scale;
    const std::uint64_t beside = cache_.rasterised();
    EXPECT_TRUE(picture(at) == own) << "at scale " << scale;
    EXPECT_EQ(cache_.rasterised(), beside) << "rasterised again by the paint at " << scale;
  }
}

TEST_F(TextCacheTest, LinesNoLongerDrawnAreDropped) {
  // A counter that changes every frame, beside a text that stays.
  for (std::uint64_t frame = 1; frame <= 1000; ++frame) {
    draw("CREDIT " + std::to_string(frame));
    draw("HIT 3");
    cache_.end_paint();
    cache_.let_go_idle(frame, idle, vp, {});
    ASSERT_LE(cache_.size(), idle + idle / 4 + 2) << "frame " << frame;
  }
  EXPECT_EQ(cache_.rasterised(), 1001u);
  // The steady text survived all the dropping.
  draw("HIT 3");
  EXPECT_EQ(cache_.rasterised(), 1001u);
}

// Idleness is counted in the game's frames: a screen standing still paints
// nothing, and the lines it no longer shows go all the same, while those it
// shows (never drawn again) stay.
TEST_F(TextCacheTest, AStillScreenKeepsTheLinesItShowsAndLetsTheOthersGo) {
  const keno::TextDraw shown{"PAYS 1#PAYS 4", 0, 100, 100, 0xFFFF00, keno::Align::Left, 1, 1};
  cache_.draw(renderer_.get(), vp, shown);
  draw("CREDIT 500");  // shown no more
  cache_.end_paint();
  ASSERT_EQ(cache_.size(), 3u);
  for (std::uint64_t frame = 1; frame <= idle + idle / 4 + 1; ++frame)
    cache_.let_go_idle(frame, idle, vp, {&shown});
  EXPECT_EQ(cache_.size(), 2u);
  cache_.draw(renderer_.get(), vp, shown);
  EXPECT_EQ(cache_.rasterised(), 3u) << "a line on screen was let go";
}

TEST_F(TextCacheTest, NeverMoreThanItsBoundEvenWithinOnePaint) {
  for (int i = 0; i < 3 * static_cast<int>(TextCache::max_entries); ++i) draw(std::to_string(i));
  cache_.end_paint();
  EXPECT_LE(cache_.size(), TextCache::max_entries);
  // The newest lines are the ones kept.
  const auto before = cache_.rasterised();
  draw(std::to_string(3 * TextCache::max_entries - 1));
  EXPECT_EQ(cache_.rasterised(), before);
}

TEST_F(TextCacheTest, EmptyLinesAndBadScalesDrawNothing) {
  draw("##");
  cache_.draw(renderer_.get(), Viewport{0, 0, 960, 640, 1},
              keno::TextDraw{"X", 0, 0, 0, 0, keno::Align::Left, 0, 1});
  cache_.draw(renderer_.get(), Viewport{0, 0, 960, 640, 1},
              keno::TextDraw{"X", 4, 0, 0, 0, keno::Align::Left, 1, 1});  // no font 4
  EXPECT_EQ(cache_.rasterised(), 0u);
}

}  // namespace
