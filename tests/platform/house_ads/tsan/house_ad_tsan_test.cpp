// The house-ad service under ThreadSanitizer: loads, polls and shows over and
// over while a presenter thread takes what is shown, and services destroyed at
// every point of a load. Built with -fsanitize=thread; any report fails it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/house_ads/house_ad_service.hpp"

namespace {

using keno::house_ads::HouseAdService;
using keno::house_ads::Picture;
using namespace std::chrono_literals;

// Decodes a small picture with some work in it; every third call fails, one
// way or another, as a missing or broken file would.
keno::house_ads::Settings settings(std::chrono::milliseconds max_delay) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  keno::house_ads::Settings s;
  s.file = "house_ad.png";
  s.min_delay = 0ms;
  s.max_delay = max_delay;
  s.decode = [calls](const std::filesystem::path&) -> std::optional<Picture> {
    const int n = ++*calls;
    if (n % 6 == 3) return std::nullopt;
    if (n % 6 == 0) throw std::runtime_error("broken file");
    Picture p;
    p.width = 16;
    p.height = 16;
    p.rgba.resize(16 * 16 * 4);
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * n);
    return p;
  };
  return s;
}

TEST(HouseAdsUnderTsan, LoadsPollsAndShowsRepeatedly) {
  int shown = 0;
  for (int round = 0; round < 60; ++round) {
    HouseAdService ads(settings(round % 2 == 0 ? 0ms : 1ms));
    ads.init("unit", "app");
    std::atomic<bool> done{false};
    std::atomic<int> presented{0};
    // The presentation side, which looks at what is shown and closes it.
    std::thread presenter([&] {
      while (!done.load()) {
        if (auto picture = ads.showing()) {
          unsigned sum = 0;
          for (std::uint8_t b : picture->rgba) sum += b;
          if (sum != 0 || picture->rgba.empty()) presented.fetch_add(1);
          ads.dismiss();
        }
        std::this_thread::yield();
      }
    });
    for (int i = 0; i < 40; ++i) {
      ads.load();
      ads.load();
      // Once a round the load is waited for to its end, so that the show
      // path runs however slowly the worker goes.
      if (i == 0) {
        EXPECT_TRUE(ads.wait_until_settled(10s));
      }
      if (i % 4 == 0) ads.wait_until_settled(100ms);
      if (ads.status() == "Ready") {
        ads.show();
        ++shown;
      }
      (void)ads.status();
    }
    done = true;
    presenter.join();
    EXPECT_LE(presented.load(), shown);
  }
  EXPECT_GT(shown, 0) << "the load, show and present path never ran";
}

TEST(HouseAdsUnderTsan, DestroyedAtEveryPointOfALoad) {
  std::minstd_rand pause(7);
  for (int round = 0; round < 400; ++round) {
    auto ads = std::make_unique<HouseAdService>(settings(round % 3 == 0 ? 0ms : 2ms));
    ads->init("unit", "app");
    ads->load();
    const auto wait = std::chrono::microseconds(pause() % 3000);
    if (round % 5 != 0) std::this_thread::sleep_for(wait);
    if (round % 7 == 0 && ads->status() == "Ready") ads->show();
    ads.reset();  // mid-delay, mid-decode or settled
  }
}

TEST(HouseAdsUnderTsan, PolledFromAnotherThreadWhileLoading) {
  for (int round = 0; round < 50; ++round) {
    HouseAdService ads(settings(1ms));
    ads.init("unit", "app");
    std::atomic<bool> done{false};
    std::thread poller([&] {
      while (!done.load()) (void)ads.status();
    });
    for (int i = 0; i < 20; ++i) {
      ads.load();
      ads.wait_until_settled(50ms);
      ads.show();
      ads.dismiss();
    }
    done = true;
    poller.join();
  }
}

}  // namespace
