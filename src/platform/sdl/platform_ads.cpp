#include "platform/sdl/platform_ads.hpp"

#include "build_settings.hpp"
#include "platform/sdl/house_ads.hpp"

namespace keno::sdl {

// The game advertises itself unless the build switched house ads off; then
// nothing is ever ready and the game runs without breaks. A page has no
// threads (without cross-origin isolation, and a failed thread start aborts
// it): there the interstitial is read on the main loop, between frames.
std::unique_ptr<PlatformAds> make_platform_ads(const AdEnvironment& env) {
#ifdef __EMSCRIPTEN__
  constexpr auto loader = house_ads::Loader::MainLoop;
#else
  constexpr auto loader = house_ads::Loader::Thread;
#endif
  return std::make_unique<HouseAds>(env, KENO_HOUSE_ADS != 0, loader);
}

}  // namespace keno::sdl
