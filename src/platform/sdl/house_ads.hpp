// The house ads of the SDL build: the service (platform/house_ads) that loads
// the game's own interstitial off the frame loop, and the overlay
// (house_ad_overlay.hpp) that shows it once the game has asked.
#pragma once

#include <string>
#include <string_view>

#include "platform/house_ads/house_ad_service.hpp"
#include "platform/sdl/house_ad_overlay.hpp"
#include "platform/sdl/platform_ads.hpp"

namespace keno::sdl {

// The service and its overlay, as the SDL build's ad service. With `enabled`
// false nothing is ever loaded and the game runs without breaks. `loader`
// says where the interstitial is read: on a worker thread, or in pump() where
// the platform has no threads.
class HouseAds final : public PlatformAds {
 public:
  HouseAds(const AdEnvironment& env, bool enabled,
           house_ads::Loader loader = house_ads::Loader::Thread);
  ~HouseAds() override;

  void init(std::string_view interstitial_id, std::string_view app_id) override;
  void load() override;
  std::string status() override;
  void show() override;
  ModalOverlay* overlay() override { return &overlay_; }
  void pump() override;

 private:
  house_ads::HouseAdService service_;
  HouseAdOverlay overlay_;
};

}  // namespace keno::sdl
