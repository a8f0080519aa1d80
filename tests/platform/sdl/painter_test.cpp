// The window's picture on SDL's software renderer (dummy video driver), where
// a changed frame is painted only where it changed: after any run of such
// paints the window shows exactly what a whole paint of the same frame shows,
// at every window size; and a screen's picture let go once its screen was
// left comes back the same.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/sdl_game.hpp"
#include "presentation/win_show.hpp"
#include "runtime/image_table.hpp"
#include "state/game_state.hpp"
#include "support/window_game.hpp"

namespace {

using keno::sdl::SdlGame;

// Draws that hit three of the marked numbers, then whatever the seed gives.
class FixedDraw final : public keno::Random {
 public:
  void seed(std::uint64_t s) override { source_.seed(s); }
  int uniform(int lo, int hi) override {
    static constexpr int draw[] = {18, 5,  44, 60, 71, 12, 38, 9,  77, 33,
                                   26, 63, 1,  49, 55, 80, 14, 29, 41, 66};
    if (next_ < std::size(draw)) return draw[next_++];
    return source_.uniform(lo, hi);
  }

 private:
  std::size_t next_ = 0;
  keno::StdRandom source_;
};

class WindowPicture : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    keno::sdl::Options o = keno::test::dummy_window_options();
    o.random = &random_;
    o.window_w = GetParam().first;
    o.window_h = GetParam().second;
    game_ = std::make_unique<SdlGame>(o);
    ASSERT_TRUE(game_->init());
  }
  void TearDown() override { game_.reset(); }

  std::vector<Uint32> window_pixels() {
    SDL_Renderer* renderer = SDL_GetRenderer(game_->window());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    return pixels;
  }

  // The whole window painted again, as when it is uncovered.
  void expose_and_present() {
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(game_->window());
    game_->handle_event(exposed);
    game_->present();
  }

  // The window's picture now, then after the whole window is painted again
  // (as when it is uncovered): the two must be the same.
  void expect_same_as_whole_paint(const std::string& when) {
    const std::vector<Uint32> partial = window_pixels();
    expose_and_present();
    const std::vector<Uint32> whole = window_pixels();
    ASSERT_EQ(partial.size(), whole.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from a whole paint " << when;
  }

  keno::sdl::Viewport viewport() const {
    return keno::sdl::fit_viewport(GetParam().first, GetParam().second, keno::sdl::logical_width,
                                   keno::sdl::logical_height);
  }

  // The frame on screen painted again into a texture of the window's size
  // and pixel format, as a screenshot of the window is: there the renderer
  // copies each scaled part from a scratch texture of its own.
  std::vector<Uint32> painted_into_texture() {
    SDL_Renderer* renderer = SDL_GetRenderer(game_->window());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    keno::sdl::TexturePtr target(SDL_CreateTexture(
        renderer, SDL_GetWindowPixelFormat(game_->window()), SDL_TEXTUREACCESS_TARGET, w, h));
    EXPECT_TRUE(target) << SDL_GetError();
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!target) return pixels;
    SDL_SetRenderTarget(renderer, target.get());
    game_->painter().paint(renderer, viewport(), game_->painter().window_frame());
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    SDL_SetRenderTarget(renderer, nullptr);
    return pixels;
  }

  void expect_same_as_texture_paint(const std::string& when) {
    const std::vector<Uint32> window = window_pixels();
    const std::vector<Uint32> texture = painted_into_texture();
    ASSERT_EQ(window.size(), texture.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < window.size(); ++i) differ += window[i] != texture[i];
    EXPECT_EQ(differ, 0u) << "pixels of the window that differ from a paint into a texture "
                          << when;
  }

  // One frame, presented as the main loop presents it.
  void frame() {
    game_->run_frames(1);
    game_->present();
  }

  void touch(const std::string& name) {
    const std::optional<SDL_Event> click = keno::test::click_on(*game_, name);
    ASSERT_TRUE(click) << name;
    game_->handle_event(*click);
    frame();
  }

  void frames_until(const std::function<bool()>& done, int most) {
    for (int f = 0; f < most && !done(); ++f) frame();
  }

  FixedDraw random_;
  std::unique_ptr<SdlGame> game_;
};

TEST_P(WindowPicture, ChangedFramesPaintedInPartShowTheWholeFrame) {
  keno::GameState& s = game_->app().state();
  for (int f = 0; f < 20; ++f) frame();
  touch("Play");
  frame();
  s.speedpick = 3;
  for (int i = 0; i < 3; ++i) touch("BetOne");
  for (int k : {5, 18, 22, 35, 44, 51, 63, 70}) touch("Normal" + std::to_string(k));
  expect_same_as_whole_paint("with numbers marked");
  const auto partial_before = game_->painter().partial_paints();

  touch("StartRoll");
  frames_until([&] { return s.marked >= 7; }, 2000);
  expect_same_as_whole_paint("with balls falling");
  frames_until([&] { return s.marked >= 20; }, 2000);
  frame();
  expect_same_as_whole_paint("with the tube full and hits turning");
  frames_until([&] { return s.ispicking == 0 || s.waitingbonus == 1; }, 3000);
  for (int f = 0; f < 90; ++f) frame();
  expect_same_as_whole_paint("at the end of the game");
  // The frames above were painted in part, and the hit overlays' areas
  // copied from their kept pixels, or this would prove nothing.
  EXPECT_GT(game_->painter().partial_paints(), partial_before + 50);
  EXPECT_GT(game_->painter().kept_area_copies(), 50u);
}

// Where the helpers copy the scaled parts straight into the window's pixels
// (any window of another scale than the logical screen's), the window shows
// the pixels the renderer's own copies give: in whole paints and in part,
// under a win show's layers.
TEST_P(WindowPicture, PartsCopiedIntoTheWindowAreTheRenderersOwnCopies) {
  keno::GameState& s = game_->app().state();
  for (int f = 0; f < 20; ++f) frame();
  expect_same_as_texture_paint("on the title screen");
  touch("Play");
  frame();
  expect_same_as_texture_paint("entering the play screen");
  s.speedpick = 3;
  touch("BetOne");
  for (int k : {5, 9, 12, 18, 33, 44, 60, 71}) touch("Normal" + std::to_string(k));
  expose_and_present();
  expect_same_as_texture_paint("with numbers marked, painted whole");
  touch("StartRoll");
  frames_until([&] { return s.marked >= 7; }, 2000);
  expect_same_as_texture_paint("with balls falling");
  bool shown = false;
  frames_until(
      [&] {
        if (game_->app().world().exists("CancelAdditional")) touch("CancelAdditional");
        const auto* show = dynamic_cast<const keno::WinShow*>(game_->app().world().find("WinShow"));
        return shown = show && show->age() >= 20;
      },
      3000);
  ASSERT_TRUE(shown) << "the draw won nothing";
  expect_same_as_texture_paint("in the win show");
  const bool scaled = viewport().scale != 1;
  EXPECT_EQ(game_->painter().images().parts_copied_into_window() > 0, scaled)
      << "the window's parts were not copied as this test means";
}

// A partial paint hands only its areas to the window system: every pixel a
// present changes must lie in one of them.
TEST_P(WindowPicture, EveryPixelAPresentChangesIsHandedToTheWindow) {
  keno::GameState& s = game_->app().state();
  touch("Play");
  frame();
  s.speedpick = 3;
  touch("BetOne");
  for (int k : {5, 18, 22, 35, 44, 51, 63, 70}) touch("Normal" + std::to_string(k));
  touch("StartRoll");
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(game_->window()), &w, &h);
  int partial = 0;
  const auto check_next_frame = [&] {
    const std::vector<Uint32> before = window_pixels();
    frame();
    const std::vector<Uint32> after = window_pixels();
    const keno::sdl::Painter& painter = game_->painter();
    if (painter.painted_whole()) return;
    partial += !painter.painted_areas().empty();
    std::size_t outside = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (before[i] == after[i]) continue;
        const SDL_Point p{x, y};
        bool handed = false;
        for (const SDL_Rect& a : painter.painted_areas()) handed |= SDL_PointInRect(&p, &a);
        outside += !handed;
      }
    }
    EXPECT_EQ(outside, 0u) << "pixels changed outside the areas handed over, at marked "
                           << s.marked;
  };
  // Balls falling.
  for (int f = 0; f < 90; ++f) check_next_frame();
  // The hits turning once the draw is over.
  frames_until([&] { return s.ispicking == 0 || s.waitingbonus == 1; }, 3000);
  for (int f = 0; f < 30; ++f) check_next_frame();
  EXPECT_GT(partial, 100);
}

// A painted area's number (what a web page that copies the picture keeps
// its pixels by) names the very pixels a whole paint of the frame shows
// there, at every sight, and is told as a repeat from the second on: the
// title's bonus text turning through its frames, cells and figures during a
// draw, and after the window is resized, when the same areas lie elsewhere.
TEST_P(WindowPicture, AnAreaNumberNamesThePixelsItWasGivenFor) {
  SDL_Renderer* renderer = SDL_GetRenderer(game_->window());
  std::map<std::uint32_t, std::vector<Uint32>> named;
  int sights = 0;
  const auto check_next_frame = [&](const std::string& when) {
    frame();
    const keno::sdl::Painter& painter = game_->painter();
    if (painter.painted_whole()) return;
    ASSERT_EQ(painter.painted_names().size(), painter.painted_areas().size());
    ASSERT_EQ(painter.painted_repeats().size(), painter.painted_areas().size());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const keno::sdl::Viewport vp = keno::sdl::fit_viewport(w, h, 960, 640);
    for (std::size_t k = 0; k < painter.painted_areas().size(); ++k) {
      const std::uint32_t number = painter.painted_names()[k];
      ASSERT_NE(number, 0u);
      // The frame painted whole, apart, moved so that the area lies at the
      // corner of a target of its size (the window's own pixels there may
      // be a copy).
      const SDL_Rect& a = painter.painted_areas()[k];
      keno::sdl::TexturePtr target(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_TARGET, a.w, a.h));
      ASSERT_TRUE(target) << SDL_GetError();
      ASSERT_EQ(SDL_SetRenderTarget(renderer, target.get()), 0) << SDL_GetError();
      game_->painter().paint(renderer, {vp.x - a.x, vp.y - a.y, vp.w, vp.h, vp.scale},
                             painter.window_frame());
      std::vector<Uint32> pixels(static_cast<std::size_t>(a.w) * static_cast<std::size_t>(a.h));
      ASSERT_EQ(
          SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), a.w * 4),
          0);
      SDL_SetRenderTarget(renderer, nullptr);
      const std::uint32_t repeat = painter.painted_repeats()[k];
      EXPECT_TRUE(repeat == 0 || repeat == number) << when;
      const auto [at, first] = named.emplace(number, pixels);
      if (first) continue;
      ++sights;
      EXPECT_EQ(repeat, number) << when << ": seen again, not told so";
      EXPECT_TRUE(at->second == pixels) << when << ": number " << number;
    }
  };
  for (int f = 0; f < 60; ++f) check_next_frame("the title");
  // Eight frames of the bonus text, each seen again and again.
  EXPECT_GE(named.size(), 8u);
  EXPECT_GE(sights, 16);

  SDL_SetWindowSize(game_->window(), GetParam().first * 3 / 4, GetParam().second);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.windowID = SDL_GetWindowID(game_->window());
  game_->handle_event(resized);
  const std::size_t before_resize = named.size();
  for (int f = 0; f < 60; ++f) check_next_frame("the title, resized");
  EXPECT_GE(named.size(), before_resize + 8) << "numbers of the old size given again";

  keno::GameState& s = game_->app().state();
  touch("Play");
  frame();
  s.speedpick = 3;
  for (int i = 0; i < 3; ++i) touch("BetOne");
  for (int k : {5, 18, 22, 35, 44, 51, 63, 70}) touch("Normal" + std::to_string(k));
  touch("StartRoll");
  for (int f = 0; f < 400 && s.marked < 8; ++f) check_next_frame("a draw");
  for (int f = 0; f < 30; ++f) check_next_frame("the hits turning");
}

// Frames enough for a picture or a text not on screen to be let go, painted
// or not (the texts are looked at every quarter of the idle time).
constexpr std::uint64_t idle_frames =
    keno::sdl::ImageBank::idle_frames + keno::sdl::ImageBank::idle_frames / 4 + 1;

// The screens' pictures are held while on screen and let go as their screen
// is left, before the next screen's is read (two are never held), counted in
// the game's frames: the stats screen stands still and is never painted
// again, and the title's and the help screen's pictures go all the same.
TEST_P(WindowPicture, AScreenPictureLetGoComesBackTheSame) {
  const int title_picture = keno::find_image("bg_title");
  const int help_picture = keno::find_image("bg_help");
  const int stats_picture = keno::find_image("bg_stats");
  for (int f = 0; f < 5; ++f) frame();
  const std::vector<Uint32> title = window_pixels();
  keno::sdl::ImageBank& images = game_->painter().images();
  ASSERT_TRUE(images.holds(title_picture));
  touch("Info");
  frame();
  touch("Stats");
  frame();
  // A window larger than the logical screen holds every screen's picture,
  // ready for its entry; any other lets each go with its screen.
  const bool larger = GetParam().first > 960 && GetParam().second > 640;
  ASSERT_TRUE(images.holds(stats_picture));
  EXPECT_EQ(images.holds(help_picture), larger) << "held beside the next screen's";
  const std::uint64_t painted = game_->painter().partial_paints() + game_->painter().whole_paints();
  for (std::uint64_t k = 0; k < idle_frames; ++k) {
    game_->run_frames(1);
    // As the main loop does: a frame like the one on screen is not painted.
    if (!(game_->painter().window_frame() == game_->drawn_frame())) game_->present();
  }
  EXPECT_EQ(game_->painter().partial_paints() + game_->painter().whole_paints(), painted)
      << "the stats screen was painted again";
  EXPECT_EQ(images.holds(title_picture), larger);
  EXPECT_EQ(images.holds(help_picture), larger);
  EXPECT_TRUE(images.holds(stats_picture)) << "let go while on screen";
  touch("StatsReturn");
  touch("Return");
  for (int f = 0; f < 5; ++f) frame();
  EXPECT_TRUE(images.holds(title_picture));
  EXPECT_TRUE(window_pixels() == title) << "the title screen looks different";
}

// The texts, like the pictures: the stats screen stands still, and the lines
// of the title and the help screen go; its own stay, though never painted
// again (the whole window painted anew rasterises none).
TEST_P(WindowPicture, AStillScreenLetsGoOfTheTextsItNoLongerShows) {
  for (int f = 0; f < 5; ++f) frame();
  touch("Info");
  frame();
  touch("Stats");
  frame();
  keno::sdl::TextCache& texts = game_->painter().text_cache();
  const std::size_t lines = texts.size();
  for (std::uint64_t k = 0; k < idle_frames; ++k) {
    game_->run_frames(1);
    if (!(game_->painter().window_frame() == game_->drawn_frame())) game_->present();
  }
  EXPECT_LT(texts.size(), lines) << "the other screens' lines are still held";
  const std::uint64_t rasterised = texts.rasterised();
  expose_and_present();
  EXPECT_EQ(texts.rasterised(), rasterised) << "a line on screen was let go";
}

// A draw's pictures (the win show's, the result marker's) are held only
// around a draw: decoded ahead once it begins, before the first frame of the
// show, held as long as its offer stays open, and let go a while after its
// game is over and no frame draws them.
TEST_P(WindowPicture, TheWinShowsPicturesAreDecodedAheadOfTheShowOnly) {
  keno::GameState& s = game_->app().state();
  keno::sdl::ImageBank& images = game_->painter().images();
  const int shown[] = {keno::find_image("winbanner"), keno::find_image("winrays"),
                       keno::find_image("crown")};
  const auto holds_all = [&] {
    return std::all_of(std::begin(shown), std::end(shown), [&](int i) { return images.holds(i); });
  };
  const auto holds_any = [&] {
    return std::any_of(std::begin(shown), std::end(shown), [&](int i) { return images.holds(i); });
  };
  touch("Play");
  frame();
  s.speedpick = 3;
  touch("BetOne");
  for (int k : {5, 9, 12, 18, 33, 44, 60, 71}) touch("Normal" + std::to_string(k));
  images.finish_decoding();
  EXPECT_FALSE(holds_any()) << "held before any draw";

  touch("StartRoll");
  images.finish_decoding();
  EXPECT_TRUE(holds_all()) << "not decoded ahead as the draw began";
  bool show_seen = false;
  for (int f = 0; f < 3000 && !show_seen; ++f) {
    game_->run_frames(1);
    const auto* show = dynamic_cast<const keno::WinShow*>(game_->app().world().find("WinShow"));
    if (show && show->age() >= 0) {
      show_seen = true;
      EXPECT_TRUE(holds_all()) << "let go before the show's first frame";
    }
    // A long offer: nothing painted, the draw not over.
    if (game_->app().world().find("CancelAdditional") && f % 2 == 0) {
      for (std::uint64_t k = 0; k < idle_frames; ++k) game_->run_frames(1);
      EXPECT_TRUE(holds_all()) << "let go while the offer was open";
      touch("CancelAdditional");
    }
    game_->present();
  }
  ASSERT_TRUE(show_seen) << "the draw won nothing";
  frames_until([&] { return s.ispicking == 0; }, 3000);
  EXPECT_TRUE(holds_all());

  // Back on the title screen: nothing draws the show, nothing is painted.
  touch("HomeButton");
  for (std::uint64_t k = 0; k < idle_frames; ++k) game_->run_frames(1);
  EXPECT_FALSE(holds_any()) << "held long after the show";
}

// A lost game has no show: the show's pictures, decoded ahead as its draw
// began, go as it ends (before whatever comes next is read beside them), and
// the result marker it shows stays.
TEST_P(WindowPicture, ALostGameLetsGoOfTheShowsPicturesAsItEnds) {
  keno::GameState& s = game_->app().state();
  keno::sdl::ImageBank& images = game_->painter().images();
  const int banner = keno::find_image("winbanner"), rays = keno::find_image("winrays");
  touch("Play");
  frame();
  s.speedpick = 3;
  touch("BetOne");
  for (int k : {2, 3, 4, 6, 7, 8, 10, 11}) touch("Normal" + std::to_string(k));  // none drawn
  touch("StartRoll");
  images.finish_decoding();
  ASSERT_TRUE(images.holds(banner) && images.holds(rays)) << "not decoded ahead";
  frames_until([&] { return game_->app().world().exists("Crown"); }, 3000);
  ASSERT_EQ(s.hit, 0);
  frame();
  frame();
  EXPECT_FALSE(images.holds(banner)) << "held after a lost game";
  EXPECT_FALSE(images.holds(rays)) << "held after a lost game";
  EXPECT_TRUE(images.holds(keno::find_image("crown"))) << "the result marker let go as it shows";
}

// A window of another shape than the game's: beside the picture, each
// screen's own art goes on to the window's edges, lined up with the picture,
// and the picture itself is what a window of the game's own shape shows.
TEST_P(WindowPicture, TheBarsShowTheScreensArtGoingOnBeyondThePicture) {
  SDL_Renderer* renderer = SDL_GetRenderer(game_->window());
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const keno::sdl::Viewport vp = keno::sdl::fit_viewport(w, h, 960, 640);
  if (vp.x == 0 && vp.y == 0) GTEST_SKIP() << "no bars at this size";

  const auto check = [&](const std::string& screen) {
    const std::vector<Uint32> window = window_pixels();
    // The same frame painted alone, at the window's scale.
    keno::sdl::TexturePtr target(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_TARGET, vp.w, vp.h));
    ASSERT_TRUE(target) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(renderer, target.get()), 0) << SDL_GetError();
    game_->painter().paint(renderer, {0, 0, vp.w, vp.h, vp.scale}, game_->painter().window_frame());
    std::vector<Uint32> alone(static_cast<std::size_t>(vp.w) * static_cast<std::size_t>(vp.h));
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, alone.data(), vp.w * 4),
        0);
    SDL_SetRenderTarget(renderer, nullptr);
    const auto at = [&](int x, int y) { return window[static_cast<std::size_t>(y) * w + x]; };
    std::size_t differ = 0;
    for (int y = 0; y < vp.h; ++y)
      for (int x = 0; x < vp.w; ++x)
        differ += ((at(vp.x + x, vp.y + y) ^ alone[static_cast<std::size_t>(y) * vp.w + x]) &
                   0xFFFFFF) != 0;
    EXPECT_EQ(differ, 0u) << screen << ": the picture differs from the same frame painted alone";

    // Across the edge the art goes on in the colours of the picture's own
    // edge, a band as a band and the glass as the glass: compared in runs of
    // 16 pixels along the edge, since the art is smooth where the picture
    // has stars and sharp rules.
    const bool sides = vp.x > 0;
    const int along = sides ? vp.h : vp.w;
    std::size_t black = 0, off = 0, runs = 0;
    for (int from = 0; from + 16 <= along; from += 16) {
      long bar[3] = {0, 0, 0}, edge[3] = {0, 0, 0};
      for (int k = from; k < from + 16; ++k) {
        const Uint32 b = sides ? at(vp.x - 2, vp.y + k) : at(vp.x + k, vp.y - 2);
        const Uint32 e = sides ? at(vp.x, vp.y + k) : at(vp.x + k, vp.y);
        black += (b & 0xFFFFFF) == 0;
        for (int c = 0; c < 3; ++c) {
          bar[c] += (b >> (8 * c)) & 255;
          edge[c] += (e >> (8 * c)) & 255;
        }
      }
      ++runs;
      for (int c = 0; c < 3; ++c)
        if (std::abs(bar[c] - edge[c]) > 16 * 12) {
          ++off;
          break;
        }
    }
    EXPECT_EQ(black, 0u) << screen << ": black in the bars";
    // Above and below, the tube's gold cap meets the dark well: the art goes
    // on from the backdrop, not from the objects drawn on it.
    EXPECT_LE(off, sides ? runs / 20 : runs / 8)
        << screen << ": the art beside the picture does not go on from it";
  };

  for (int f = 0; f < 5; ++f) frame();
  check("title");
  touch("Info");
  frame();
  frame();
  check("help");
  touch("Return");
  frame();
  touch("Play");
  frame();
  frame();
  check("play");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPicture,
                         ::testing::Values(std::pair{960, 640}, std::pair{1280, 720},
                                           std::pair{1920, 1280}, std::pair{800, 720}));

// An image drawn at its own size shows the file's pixels, in a window of
// twice the size SDL's own smooth scaling of them, at its place rounded to a
// pixel and cut where the window's clip cuts it: an image with see-through
// pixels over a colour, and a screen's opaque palette picture; at scale 1
// also after a mirrored draw of it, which the renderer makes.
class OwnSize : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    keno::sdl::Options o = keno::test::dummy_window_options();
    o.window_w = 960 * scale_;
    o.window_h = 640 * scale_;
    game_ = std::make_unique<SdlGame>(o);
    ASSERT_TRUE(game_->init());
    renderer_ = SDL_GetRenderer(game_->window());
    vp_ = {0, 0, o.window_w, o.window_h, static_cast<double>(scale_)};
  }

  // What `draw` paints into a w x h target cleared to a colour, cut by
  // `clip` when there is one, with the parts scaled beside the paint copied.
  std::vector<Uint32> picture_of(int w, int h, const SDL_Rect* clip,
                                 const std::function<void()>& draw) {
    keno::sdl::TexturePtr target(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    SDL_SetRenderTarget(renderer_, target.get());
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 40, 90, 160, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, clip);
    draw();
    game_->painter().images().flush_parts(renderer_);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4),
        0);
    SDL_SetRenderTarget(renderer_, nullptr);
    return pixels;
  }

  // The image's file as SDL_image reads it, in ARGB.
  static keno::sdl::SurfacePtr file_argb(const char* image) {
    const std::string path = std::string(KENO_ASSET_DIR) + "/images/" + image + ".png";
    keno::sdl::SurfacePtr file(IMG_Load(path.c_str()));
    EXPECT_TRUE(file) << path;
    if (!file) return nullptr;
    return keno::sdl::SurfacePtr(SDL_ConvertSurfaceFormat(file.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  }

  static int wrong_pixels(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int wrong = 0;
    for (std::size_t k = 0; k < a.size(); ++k) wrong += a[k] != b[k];
    return wrong;
  }

  const int scale_ = GetParam();
  std::unique_ptr<SdlGame> game_;
  SDL_Renderer* renderer_ = nullptr;
  keno::sdl::Viewport vp_{};
};

TEST_P(OwnSize, AnImageShowsItsPixelsWhereTheyLie) {
  struct Case {
    const char* image;
    double x, y;
    SDL_Rect clip;
    bool mirrored_first;
  };
  for (const Case& c : {Case{"play", 10.25, 20.5, {0, 0, 500, 300}, false},
                        Case{"play", 3.75, 7.0, {30, 25, 101, 37}, false},
                        Case{"bg_help", -100.0, -80.0, {0, 0, 500, 300}, false},
                        Case{"bg_help", -300.0, -200.0, {7, 3, 300, 211}, true}}) {
    const int image = keno::find_image(c.image);
    ASSERT_GE(image, 0);
    const keno::ImageInfo& info = keno::image_table()[static_cast<std::size_t>(image)];
    const auto picture = [&](const std::function<void()>& draw) {
      return picture_of(500, 300, &c.clip, draw);
    };
    if (c.mirrored_first)
      picture([&] { game_->painter().images().draw(renderer_, vp_, image, 0, 900, 0, -1, 1); });
    const std::vector<Uint32> drawn =
        picture([&] { game_->painter().images().draw(renderer_, vp_, image, 0, c.x, c.y, 1, 1); });
    keno::sdl::SurfacePtr argb = file_argb(c.image);
    ASSERT_TRUE(argb);
    keno::sdl::SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(
        0, scale_ * info.width, scale_ * info.height, 32, SDL_PIXELFORMAT_ARGB8888));
    const SDL_Rect frame{0, 0, info.width, info.height};
    SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_NONE);
    ASSERT_EQ(scale_ == 1 ? SDL_BlitSurface(argb.get(), &frame, scaled.get(), nullptr)
                          : SDL_SoftStretchLinear(argb.get(), &frame, scaled.get(), nullptr),
              0);
    keno::sdl::TexturePtr copy(SDL_CreateTextureFromSurface(renderer_, scaled.get()));
    SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
    const SDL_Rect at{static_cast<int>(std::lround(c.x * scale_)),
                      static_cast<int>(std::lround(c.y * scale_)), scale_ * info.width,
                      scale_ * info.height};
    const std::vector<Uint32> expected =
        picture([&] { SDL_RenderCopy(renderer_, copy.get(), nullptr, &at); });
    EXPECT_EQ(wrong_pixels(drawn, expected), 0) << c.image << " at " << c.x << "," << c.y;
  }
}

// A frame of a strip drawn scaled or mirrored by the renderer (the win
// show's banner as it zooms, its digits) shows that frame's pixels, and no
// edge of its neighbours: the same as a copy of that frame from a texture of
// the whole file. Frames drawn one after another, each a first time, and one
// again.
TEST_P(OwnSize, AFrameDrawnScaledShowsItsOwnPixels) {
  struct Case {
    const char* image;
    int frame;
    double xscale, yscale;
  };
  for (const Case& c : {Case{"winbanner", 3, 0.46, 0.46}, Case{"winbanner", 4, 0.8, 0.8},
                        Case{"windigits", 7, 0.7, 0.7}, Case{"windigits", 0, -1, 1},
                        Case{"winbanner", 3, 1.1, 1.1}}) {
    const int image = keno::find_image(c.image);
    ASSERT_GE(image, 0);
    const keno::ImageInfo& info = keno::image_table()[static_cast<std::size_t>(image)];
    const auto picture = [&](const std::function<void()>& draw) {
      return picture_of(600, 300, nullptr, draw);
    };
    const double x = c.xscale < 0 ? 200 : 20, y = 10;
    const std::vector<Uint32> drawn = picture([&] {
      game_->painter().images().draw(renderer_, vp_, image, c.frame, x, y, c.xscale, c.yscale);
    });
    keno::sdl::SurfacePtr argb = file_argb(c.image);
    ASSERT_TRUE(argb);
    keno::sdl::TexturePtr strip(SDL_CreateTextureFromSurface(renderer_, argb.get()));
    SDL_SetTextureBlendMode(strip.get(), SDL_BLENDMODE_BLEND);
    const SDL_Rect src{c.frame * info.width, 0, info.width, info.height};
    const double w = info.width * std::abs(c.xscale), h = info.height * std::abs(c.yscale);
    const double left = c.xscale < 0 ? x - w : x;
    const SDL_Rect dst{
        static_cast<int>(std::round(left * scale_)), static_cast<int>(std::round(y * scale_)),
        static_cast<int>(std::round((left + w) * scale_) - std::round(left * scale_)),
        static_cast<int>(std::round((y + h) * scale_) - std::round(y * scale_))};
    const std::vector<Uint32> expected = picture([&] {
      SDL_RenderCopyEx(renderer_, strip.get(), &src, &dst, 0, nullptr,
                       c.xscale < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    });
    EXPECT_EQ(wrong_pixels(drawn, expected), 0)
        << c.image << " frame " << c.frame << " at " << c.xscale;
  }
}

INSTANTIATE_TEST_SUITE_P(WindowScales, OwnSize, ::testing::Values(1, 2));

}  // namespace
