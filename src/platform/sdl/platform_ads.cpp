#include "platform/sdl/platform_ads.hpp"

#include "build_settings.hpp"
#include "platform/sdl/house_ad_overlay.hpp"

namespace keno::sdl {

// The game advertises itself unless the build switched house ads off; then
// nothing is ever ready and the game runs without breaks.
std::unique_ptr<PlatformAds> make_platform_ads(const AdEnvironment& env) {
  return std::make_unique<HouseAds>(env, KENO_HOUSE_ADS != 0);
}

}  // namespace keno::sdl
