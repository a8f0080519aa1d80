#include "platform/sdl/house_ads.hpp"

#include <chrono>
#include <string>

#include "platform/sdl/interstitial_decoder.hpp"
#include "runtime/fonts.hpp"

namespace keno::sdl {
namespace {

// A fetch from an ad network takes about this long; the house ad pretends to.
constexpr auto min_delay = std::chrono::milliseconds(500);
constexpr auto max_delay = std::chrono::milliseconds(2000);

}  // namespace

HouseAds::HouseAds(const AdEnvironment& env, bool enabled, house_ads::Loader loader)
    : service_({env.asset_dir / "ads" / "house_ad.png", interstitial_file_decoder(), min_delay,
                max_delay, enabled, loader}),
      overlay_(service_, env.asset_dir / "fonts" / std::string(find_font(3)->file)) {}

// The overlay's textures go first, while the renderer is alive; then the
// service stops its worker.
HouseAds::~HouseAds() {
  overlay_.release_textures();
}

void HouseAds::init(std::string_view interstitial_id, std::string_view app_id) {
  service_.init(interstitial_id, app_id);
}

void HouseAds::load() {
  service_.load();
}

std::string HouseAds::status() {
  return service_.status();
}

void HouseAds::show() {
  service_.show();
}

void HouseAds::pump() {
  service_.pump(std::chrono::steady_clock::now());
}

}  // namespace keno::sdl
