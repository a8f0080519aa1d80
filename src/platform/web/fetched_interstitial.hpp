// The house interstitial on the web: its picture is not in the page's data
// package (every player would download it before the first frame, most
// before any ad break). The first load the game asks for fetches it into the
// file system instead, and the service's own load starts once it is there.
// Until then the service answers "Loading"; a fetch that fails leaves it
// "Not ready" (no break this cycle), and the next load fetches again.
//
// The fetch itself is the page's (start_fetch, then poll: 0 under way, 1 in
// the file system, -1 failed), so that this runs, and is tested, natively.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/sdl/platform_ads.hpp"

namespace keno::web {

class FetchedInterstitial final : public keno::sdl::PlatformAds {
 public:
  FetchedInterstitial(std::unique_ptr<keno::sdl::PlatformAds> service,
                      std::function<void()> start_fetch, std::function<int()> poll)
      : service_(std::move(service)),
        start_fetch_(std::move(start_fetch)),
        poll_(std::move(poll)) {}

  void init(std::string_view interstitial_id, std::string_view app_id) override {
    service_->init(interstitial_id, app_id);
  }
  void load() override {
    if (fetch_ == Fetch::Done) {
      service_->load();
      return;
    }
    load_wanted_ = true;
    if (fetch_ == Fetch::None) {
      fetch_ = Fetch::Running;
      start_fetch_();
    }
  }
  std::string status() override { return load_wanted_ ? "Loading" : service_->status(); }
  void show() override { service_->show(); }
  keno::sdl::ModalOverlay* overlay() override { return service_->overlay(); }
  void pump() override {
    if (fetch_ == Fetch::Running) {
      const int state = poll_();
      if (state > 0) {
        fetch_ = Fetch::Done;
      } else if (state < 0) {
        fetch_ = Fetch::None;
        load_wanted_ = false;
      }
    }
    if (fetch_ == Fetch::Done && load_wanted_) {
      load_wanted_ = false;
      service_->load();
    }
    service_->pump();
  }

 private:
  enum class Fetch { None, Running, Done };
  std::unique_ptr<keno::sdl::PlatformAds> service_;
  std::function<void()> start_fetch_;
  std::function<int()> poll_;
  Fetch fetch_ = Fetch::None;
  bool load_wanted_ = false;
};

}  // namespace keno::web
