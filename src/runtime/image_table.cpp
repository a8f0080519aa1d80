#include "runtime/image_table.hpp"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace keno {
namespace {

constexpr bool title = true;

// The numbered families (cell1..cell80, ball1..ball80) are built once on first
// use so the table stays one place that lists every image.
std::vector<ImageInfo> build_table() {
  static const std::array<std::string, 80> cell_names = [] {
    std::array<std::string, 80> names;
    for (int k = 1; k <= 80; ++k) names[k - 1] = "cell" + std::to_string(k);
    return names;
  }();
  static const std::array<std::string, 80> ball_names = [] {
    std::array<std::string, 80> names;
    for (int k = 1; k <= 80; ++k) names[k - 1] = "ball" + std::to_string(k);
    return names;
  }();
  std::vector<ImageInfo> table = {
      // Backgrounds of the three screens.
      {"bg_title", 1, 960, 640, Residency::Screen, title},
      {"bg_help", 1, 960, 640, Residency::Screen},
      {"bg_play", 1, 960, 640, Residency::Screen},
      // Play screen.
      {"wheel", 8, 54, 52},
      {"tube", 1, 96, 600},
      {"tubecap", 1, 96, 18},
      {"falsetop", 1, 200, 10},
      {"betone", 2, 96, 48},
      {"betmax", 2, 96, 48},
      {"quickpick", 2, 96, 48},
      {"erase", 2, 96, 48},
      {"start", 2, 120, 48},
      {"speed", 3, 96, 48},
      {"sound", 2, 96, 48},
      {"home", 1, 96, 48},
      {"openlong", 1, 300, 32},
      {"bonusflash", 4, 200, 96, Residency::AroundDraw},
      {"cancel", 1, 130, 64},
      {"buy", 6, 130, 64},
      {"extraball", 2, 52, 52},
      {"extraballface", 8, 44, 44},
      // The result marker, shown once a draw is over; its alternate picture
      // only with theme 2, which only the save file sets: not decoded ahead
      // of every draw.
      {"crown", 1, 860, 100, Residency::AroundDraw},
      {"sAlien", 8, 860, 100, Residency::Screen},
      // The win show over the play screen: banner (two frames per tier),
      // digits 0-9 and a comma, glints, coins, the light behind the banner.
      {"winbanner", 6, 440, 176, Residency::AroundDraw},
      {"windigits", 11, 34, 48, Residency::AroundDraw},
      {"winsparkle", 6, 36, 36, Residency::AroundDraw},
      {"wincoin", 8, 32, 32, Residency::AroundDraw},
      {"winrays", 4, 480, 264, Residency::AroundDraw},
      // Ad break. This and the title's, the help's and the stats screen's
      // are held only while their screen shows: the play screen, where a
      // draw's pictures come on top of its own, holds none of them.
      {"adtransparent", 1, 960, 640, Residency::Screen},
      {"adcontinue", 1, 240, 48, Residency::Screen},
      {"adspinner", 12, 64, 64, Residency::Screen},
      // Title and help screens.
      {"info", 1, 200, 60, Residency::Screen, title},
      {"play", 1, 200, 60, Residency::Screen, title},
      {"return", 1, 200, 60, Residency::Screen},
      {"bonustext", 8, 400, 60, Residency::Screen, title},
      {"de1", 2, 100, 64, Residency::Screen, title},
      {"de2", 2, 100, 64, Residency::Screen, title},
      {"de5", 2, 100, 64, Residency::Screen, title},
      {"de10", 2, 100, 64, Residency::Screen, title},
      {"de25", 2, 100, 64, Residency::Screen, title},
      {"de50", 2, 100, 64, Residency::Screen, title},
      {"de100", 2, 100, 64, Residency::Screen, title},
      // The stats screen and its way in from the help screen.
      {"bg_stats", 1, 960, 640, Residency::Screen},
      {"stats", 1, 200, 60, Residency::Screen},
      {"pageprev", 2, 200, 60, Residency::Screen},
      {"pagenext", 2, 200, 60, Residency::Screen},
      // Each screen's backdrop as it goes on beyond the 960 x 640 (see
      // surrounds()), at a quarter of its size.
      {"surround_title", 1, 390, 320, Residency::Screen, title},
      {"surround_panel", 1, 390, 320, Residency::Screen},
      {"surround_play", 1, 390, 320, Residency::Screen},
  };
  for (const auto& name : cell_names) table.push_back({name, 4, 54, 52});
  for (const auto& name : ball_names) table.push_back({name, 1, 40, 40});
  return table;
}

const std::vector<ImageInfo>& table() {
  static const std::vector<ImageInfo> t = build_table();
  return t;
}

}  // namespace

std::span<const ImageInfo> image_table() {
  return table();
}

namespace {

std::vector<int> images_where(bool on_title) {
  std::vector<int> found;
  const auto& t = table();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].title == on_title) found.push_back(static_cast<int>(i));
  return found;
}

}  // namespace

std::span<const int> title_images() {
  static const std::vector<int> found = images_where(true);
  return found;
}

std::span<const int> later_images() {
  static const std::vector<int> found = images_where(false);
  return found;
}

std::span<const Surround> surrounds() {
  // tools/make_images.py draws each art with these margins.
  static constexpr Surround all[] = {
      {"bg_title", "surround_title", 300, 320},
      {"bg_help", "surround_panel", 300, 320},
      {"bg_stats", "surround_panel", 300, 320},
      {"bg_play", "surround_play", 300, 320},
  };
  return all;
}

int find_image(std::string_view name) {
  // Objects are given images by name as they are made (a ball at every
  // draw), and the table holds some two hundred names.
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> by_name;
    const auto& t = table();
    for (std::size_t i = 0; i < t.size(); ++i) by_name.try_emplace(t[i].name, static_cast<int>(i));
    return by_name;
  }();
  const auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

}  // namespace keno
