// The web build's ad service: a publisher's ad network where the page has
// one, the house interstitial where it has none, or no ads at all, as the
// page's `data-ads` attribute asks (ad_network.js reads it and talks to the
// network; see docs/ads.md). The game's four operations map so:
//
//   initialise  the page configures the network (adConfig, preloading on,
//               sound as the game's setting); the house service is
//               initialised too, as the fallback
//   load        nothing for the network, which preloads by itself; the
//               house service loads as ever
//   status      the network: "Ready" once it has said so and no break of
//               ours is under way, anything else not ready; the house
//               service answers for itself
//   show        the network: adBreak of type 'next', which holds the game
//               while its advert covers the page (ad_network.js); the house
//               service shows its own
//
// Which one serves is asked of the page at every operation: a network whose
// script was blocked, or came to nothing, leaves the house interstitial to
// serve, and an ad blocker never stops the game. Whatever the network does,
// the game only ever waits on its own timers: show() returns at once.
//
// The page's side is a set of calls (Page) so that this runs, and is
// tested, natively.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/sdl/platform_ads.hpp"

namespace keno::web {

enum class AdRoute { None = 0, House = 1, Network = 2 };

struct AdPage {
  // Reads the page's choice and configures its network, if it has one, with
  // the game's sound on or off.
  std::function<void(bool sound_on)> init;
  // Who serves the ads now.
  std::function<AdRoute()> route;
  // The network has an advert ready and no break of ours is under way.
  std::function<bool()> ready;
  // Asks the network for its break.
  std::function<void()> show;
  // The player turned the game's sound on or off.
  std::function<void(bool sound_on)> sound;
};

class NetworkAds final : public keno::sdl::PlatformAds {
 public:
  // `house` serves when the page has no network; `sound_on` reads the
  // game's sound setting.
  NetworkAds(std::unique_ptr<keno::sdl::PlatformAds> house, AdPage page,
             std::function<bool()> sound_on)
      : house_(std::move(house)), page_(std::move(page)), sound_on_(std::move(sound_on)) {}

  void init(std::string_view interstitial_id, std::string_view app_id) override {
    told_sound_ = sound_on_();
    page_.init(told_sound_);
    house_->init(interstitial_id, app_id);
  }
  void load() override {
    if (page_.route() == AdRoute::House) house_->load();
  }
  std::string status() override {
    switch (page_.route()) {
      case AdRoute::House:
        return house_->status();
      case AdRoute::Network:
        return page_.ready() ? "Ready" : "NotReady";
      case AdRoute::None:
        break;
    }
    return "NotReady";
  }
  void show() override {
    switch (page_.route()) {
      case AdRoute::House:
        house_->show();
        return;
      case AdRoute::Network:
        page_.show();
        return;
      case AdRoute::None:
        return;
    }
  }
  keno::sdl::ModalOverlay* overlay() override { return house_->overlay(); }
  // Between the game's frames: the house service's own work, and the
  // network told of a change of the sound setting.
  void pump() override {
    house_->pump();
    const bool on = sound_on_();
    if (on == told_sound_) return;
    told_sound_ = on;
    page_.sound(on);
  }

 private:
  std::unique_ptr<keno::sdl::PlatformAds> house_;
  AdPage page_;
  std::function<bool()> sound_on_;
  bool told_sound_ = true;
};

}  // namespace keno::web
