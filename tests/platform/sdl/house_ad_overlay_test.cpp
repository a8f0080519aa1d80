// The house-ad overlay: it covers the whole output with the interstitial on
// show, offers its close button only once the countdown has run, and gives the
// game back when the player closes it. Drawn by the software renderer into a
// surface 1200 x 640 (the game's area 960 x 640 in the middle, bars beside it),
// with a clock the test moves by hand.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/house_ads/house_ad_service.hpp"
#include "platform/sdl/house_ad_overlay.hpp"
#include "platform/sdl/interstitial_decoder.hpp"
#include "support/fresh_dir.hpp"

namespace {

using keno::house_ads::HouseAdService;
using keno::house_ads::Picture;
using keno::sdl::HouseAdOverlay;
using namespace std::chrono_literals;

const std::filesystem::path source_dir = KENO_SOURCE_DIR;
constexpr SDL_Rect viewport{120, 0, 960, 640};
// The close button's centre in output pixels: top right of the game's area.
constexpr int close_x = 120 + 918, close_y = 42;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A picture of one colour, 3 x 2 like the game's area.
Picture plain(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Picture p;
  p.width = 3;
  p.height = 2;
  for (int i = 0; i < 6; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
  return p;
}

struct Rig {
  std::uint64_t now = 1000;
  Picture next = plain(10, 200, 30);
  HouseAdService ads{{"house_ad.png",
                      [this](const std::filesystem::path&) { return std::optional<Picture>(next); },
                      0ms, 0ms, true}};
  HouseAdOverlay overlay;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;

  explicit Rig(std::filesystem::path font = source_dir / "assets/fonts/DejaVuSans-Bold-Subset.ttf")
      : overlay(ads, std::move(font), [this] { return now; }) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1200, 640, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ads.init("unit", "app");
  }
  ~Rig() {
    overlay.release_textures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  void load_and_show() {
    ads.load();
    ASSERT_TRUE(ads.wait_until_settled(10s));
    ads.show();
    ASSERT_TRUE(overlay.active());
  }

  // The game's last frame, all red, then the overlay over it, as the main loop
  // paints them.
  void paint() {
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    SDL_RenderClear(renderer);
    overlay.render(renderer, viewport);
    SDL_RenderPresent(renderer);
  }

  Rgb pixel(int x, int y) const {
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

  // White pixels within `radius` of the close button's centre.
  int white_near_close(int radius) const {
    int n = 0;
    for (int y = close_y - radius; y <= close_y + radius; ++y)
      for (int x = close_x - radius; x <= close_x + radius; ++x) {
        const Rgb c = pixel(x, y);
        if (c.r > 200 && c.g > 200 && c.b > 200) ++n;
      }
    return n;
  }

  void send(const SDL_Event& e) { overlay.handle_event(e); }
};

SDL_Event click(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(float x, float y) {
  SDL_Event e{};
  e.type = SDL_FINGERUP;
  e.tfinger.touchId = 1;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}

TEST(HouseAdOverlay, IdleUntilAnInterstitialIsOnShow) {
  Rig r;
  EXPECT_FALSE(r.overlay.active());
  r.ads.load();
  ASSERT_TRUE(r.ads.wait_until_settled(10s));
  EXPECT_FALSE(r.overlay.active()) << "loaded is not shown";
  r.paint();
  EXPECT_EQ(r.pixel(600, 320), (Rgb{255, 0, 0})) << "draws nothing while idle";
}

TEST(HouseAdOverlay, CoversTheWholeOutputWithTheInterstitial) {
  Rig r;
  r.load_and_show();
  r.paint();
  EXPECT_EQ(r.pixel(600, 320), (Rgb{10, 200, 30}));
  EXPECT_EQ(r.pixel(130, 600), (Rgb{10, 200, 30}));
  EXPECT_EQ(r.pixel(5, 320), (Rgb{0, 0, 0})) << "the bars are covered too";
  EXPECT_EQ(r.pixel(1195, 320), (Rgb{0, 0, 0}));
}

// Held as a palette picture's indices, it paints exactly as its R, G, B, A
// bytes do: scaled up smoothly, every blended pixel between its colours too.
TEST(HouseAdOverlay, PaintsAPalettePictureAsItsColours) {
  const std::vector<std::uint8_t> indices = {0, 1, 2, 2, 0, 1};
  const std::vector<std::uint8_t> palette = {10, 200, 30, 255, 250, 10, 90, 255, 0, 40, 220, 128};
  Picture looked_up;
  looked_up.width = 3;
  looked_up.height = 2;
  for (std::uint8_t i : indices)
    looked_up.rgba.insert(looked_up.rgba.end(), palette.begin() + i * 4,
                          palette.begin() + i * 4 + 4);
  const auto painted = [](const Picture& picture) {
    Rig r;
    r.next = picture;
    r.load_and_show();
    r.paint();
    const auto* pixels = static_cast<const std::uint8_t*>(r.surface->pixels);
    return std::vector<std::uint8_t>(pixels, pixels + r.surface->pitch * r.surface->h);
  };
  Picture indexed;
  indexed.width = 3;
  indexed.height = 2;
  indexed.indices = indices;
  indexed.palette = palette;
  const std::vector<std::uint8_t> from_rgba = painted(looked_up);
  EXPECT_TRUE(painted(indexed) == from_rgba);
  EXPECT_NE(std::count(from_rgba.begin(), from_rgba.end(), 250), 0) << "the second colour shows";
}

// At its own size (the game's area 960 x 640) the picture is copied in bands
// of rows: every pixel as a copy of the whole picture gives it, see-through
// ones too, below the badge and the cross, the last band and its seams
// included; from its indices or its bytes alike.
TEST(HouseAdOverlay, AtItsOwnSizeShowsEveryPixelAsAWholeCopy) {
  Picture indexed;
  indexed.width = 960;
  indexed.height = 640;
  for (int c = 0; c < 256; ++c)
    indexed.palette.insert(indexed.palette.end(),
                           {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                            static_cast<std::uint8_t>(c * 7), static_cast<std::uint8_t>(c | 15)});
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 960; ++x) indexed.indices.push_back(static_cast<std::uint8_t>(x * 3 + y));
  Picture bytes = indexed;
  bytes.indices.clear();
  bytes.palette.clear();
  bytes.rgba.resize(960u * 640u * 4u);
  indexed.rgba_rows(0, 640, bytes.rgba.data());

  // The same bytes copied whole by the renderer over the black it clears to.
  SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 1200, 640, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected);
  SDL_Texture* whole =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 960, 640);
  SDL_UpdateTexture(whole, nullptr, bytes.rgba.data(), 960 * 4);
  SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, whole, nullptr, &viewport);
  SDL_RenderPresent(renderer);

  for (const Picture* picture : {&indexed, &bytes}) {
    Rig r;
    r.next = *picture;
    r.load_and_show();
    r.paint();
    r.paint();  // the band's texture used again
    std::size_t differ = 0;
    for (int y = 80; y < 640; ++y)
      differ +=
          std::memcmp(static_cast<const std::uint8_t*>(r.surface->pixels) + y * r.surface->pitch,
                      static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch,
                      static_cast<std::size_t>(expected->w) * 4) != 0;
    EXPECT_EQ(differ, 0u) << (picture == &indexed ? "from its indices" : "from its bytes");
  }
  SDL_DestroyTexture(whole);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(expected);
}

TEST(HouseAdOverlay, KeepsAnInterstitialOfAnotherShapeWhole) {
  Rig r;
  r.next = plain(10, 200, 30);
  r.next.width = 2;  // 2 x 3: tall
  r.next.height = 3;
  r.load_and_show();
  r.paint();
  // 640 high and 427 wide, centred in the game's area.
  EXPECT_EQ(r.pixel(600, 320), (Rgb{10, 200, 30}));
  EXPECT_EQ(r.pixel(600 - 220, 320), (Rgb{0, 0, 0}));
  EXPECT_EQ(r.pixel(600 + 220, 320), (Rgb{0, 0, 0}));
}

// The ways the player may try to close it, each tried before and after the
// countdown.
struct CloseCase {
  const char* name;
  SDL_Event event;
  bool closes;  // once the countdown has run
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, OnlyTheCloseButtonOrTheBackKeyAfterTheCountdown) {
  Rig r;
  r.load_and_show();
  r.paint();
  r.now += HouseAdOverlay::countdown_ms - 1;
  r.paint();
  r.send(GetParam().event);
  EXPECT_TRUE(r.overlay.active()) << "closed during the countdown";
  r.now += 1;
  r.paint();
  r.send(GetParam().event);
  EXPECT_EQ(!r.overlay.active(), GetParam().closes);
  EXPECT_EQ(r.ads.showing() == nullptr, GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(
    Events, Closing,
    ::testing::Values(
        CloseCase{"ClickOnTheButton", click(close_x, close_y), true},
        CloseCase{"ClickJustBesideTheButton", click(close_x - 30, close_y + 30), true},
        CloseCase{"ClickFartherAway", click(close_x - 60, close_y + 60), false},
        CloseCase{"FingerOnTheButton", finger(close_x / 1200.0f, close_y / 640.0f), true},
        CloseCase{"BackKey", key(SDL_SCANCODE_AC_BACK), true},
        CloseCase{"Escape", key(SDL_SCANCODE_ESCAPE), true},
        CloseCase{"ClickOnTheAdvertisement", click(600, 320), false},
        CloseCase{"ClickInTheBar", click(5, 20), false},
        CloseCase{"MouseCopyOfATouch", click(close_x, close_y, SDL_TOUCH_MOUSEID), false},
        CloseCase{"OtherKey", key(SDL_SCANCODE_SPACE), false}),
    [](const ::testing::TestParamInfo<CloseCase>& tp) { return std::string(tp.param.name); });

TEST(HouseAdOverlay, ShowsTheCountdownThenTheCross) {
  for (const char* font : {"assets/fonts/DejaVuSans-Bold-Subset.ttf", "no/such/font.ttf"}) {
    SCOPED_TRACE(font);
    Rig r(source_dir / font);
    r.load_and_show();
    r.paint();
    // A digit in the middle of the dark button; the ring alone leaves it dark.
    const int digit = r.white_near_close(12);
    EXPECT_GT(digit, 10);
    r.now += HouseAdOverlay::countdown_ms;
    r.paint();
    const int cross = r.white_near_close(12);
    EXPECT_GT(cross, 10);
    EXPECT_NE(cross, digit);
  }
}

TEST(HouseAdOverlay, EachInterstitialHasItsOwnCountdown) {
  Rig r;
  r.load_and_show();
  r.paint();
  r.now += HouseAdOverlay::countdown_ms;
  r.send(click(close_x, close_y));
  ASSERT_FALSE(r.overlay.active());
  r.next = plain(200, 10, 30);
  r.load_and_show();
  r.paint();
  EXPECT_EQ(r.pixel(600, 320), (Rgb{200, 10, 30}));
  r.send(click(close_x, close_y));
  EXPECT_TRUE(r.overlay.active()) << "the countdown starts again";
}

TEST(HouseAdOverlay, DrawsAgainAfterItsTexturesWereReleased) {
  Rig r;
  r.load_and_show();
  r.paint();
  r.overlay.release_textures();
  r.paint();
  EXPECT_EQ(r.pixel(600, 320), (Rgb{10, 200, 30}));
}

TEST(InterstitialFileDecoder, ReadsTheHouseAdAndRefusesWhatIsNotAnImage) {
  const auto decode = keno::sdl::interstitial_file_decoder();
  const auto ad = decode(source_dir / "assets/ads/house_ad.png");
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->width, 960);
  EXPECT_EQ(ad->height, 640);
  EXPECT_TRUE(ad->whole());
  EXPECT_EQ(ad->indices.size(), 960u * 640u) << "held as a palette picture's indices";
  EXPECT_FALSE(decode(source_dir / "assets/ads/no_such_file.png"));
  const auto dir = keno::test::fresh_dir();
  const auto broken = dir / "broken-house-ad.png";
  {
    std::ofstream out(broken, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n not really";
  }
  EXPECT_FALSE(decode(broken));
  std::filesystem::remove_all(dir);
}

// A palette picture (the house ad is one) is held as read: its colours,
// looked up, are those of SDL's own conversion, byte for byte.
TEST(InterstitialFileDecoder, GivesTheBytesOfSdlsOwnConversion) {
  const auto file = source_dir / "assets/ads/house_ad.png";
  const auto ad = keno::sdl::interstitial_file_decoder()(file);
  ASSERT_TRUE(ad);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->format->palette) << "the house ad is no longer a palette picture";
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_TRUE(rgba);
  std::vector<std::uint8_t> looked_up(static_cast<std::size_t>(ad->width) * 4 *
                                      static_cast<std::size_t>(ad->height));
  // In two parts, the second starting part way down.
  ad->rgba_rows(0, 100, looked_up.data());
  ad->rgba_rows(100, ad->height - 100,
                looked_up.data() + static_cast<std::size_t>(ad->width) * 400);
  std::size_t differ = 0;
  for (int y = 0; y < rgba->h; ++y)
    for (std::size_t x = 0; x < static_cast<std::size_t>(rgba->w) * 4; ++x)
      differ +=
          static_cast<const Uint8*>(
              rgba->pixels)[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch) +
                            x] !=
          looked_up[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4 + x];
  SDL_FreeSurface(rgba);
  EXPECT_EQ(differ, 0u);
}

}  // namespace
