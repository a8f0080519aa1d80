#include "platform/sdl/platform_ads.hpp"

namespace keno::sdl {

std::unique_ptr<PlatformAds> make_platform_ads(const AdEnvironment&) {
  return std::make_unique<NoAds>();
}

}  // namespace keno::sdl
