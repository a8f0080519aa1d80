// The web's ad service: each of the game's four operations goes to whoever
// the page says serves (its network, the house interstitial, nobody), the
// house service keeps its own work going whoever serves, and the network
// hears of the game's sound setting at initialise and at each change.
#include "platform/web/network_ads.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using keno::web::AdRoute;

// Both sides record what they were asked, in one log.
class RecordingHouse final : public keno::sdl::PlatformAds {
 public:
  explicit RecordingHouse(std::vector<std::string>& log) : log_(log) {}
  std::string state = "Ready";
  void init(std::string_view id, std::string_view app) override {
    log_.push_back("house init " + std::string(id) + " " + std::string(app));
  }
  void load() override { log_.push_back("house load"); }
  std::string status() override { return state; }
  void show() override { log_.push_back("house show"); }
  void pump() override { ++pumps; }
  int pumps = 0;

 private:
  std::vector<std::string>& log_;
};

struct Fixture {
  std::vector<std::string> log;
  AdRoute route = AdRoute::Network;
  bool network_ready = true;
  bool sound = true;
  RecordingHouse* house = nullptr;
  std::unique_ptr<keno::web::NetworkAds> ads;

  Fixture() {
    auto inner = std::make_unique<RecordingHouse>(log);
    house = inner.get();
    keno::web::AdPage page{
        [this](bool on) { log.push_back(std::string("page init sound ") + (on ? "on" : "off")); },
        [this] { return route; },
        [this] { return network_ready; },
        [this] { log.push_back("network break"); },
        [this](bool on) { log.push_back(std::string("network sound ") + (on ? "on" : "off")); },
    };
    ads = std::make_unique<keno::web::NetworkAds>(std::move(inner), std::move(page),
                                                  [this] { return sound; });
  }
};

TEST(NetworkAds, InitialiseConfiguresThePageWithTheSoundAndKeepsTheHouseAsFallback) {
  Fixture f;
  f.sound = false;
  f.ads->init("unit", "app");
  EXPECT_EQ(f.log, (std::vector<std::string>{"page init sound off", "house init unit app"}));
}

TEST(NetworkAds, EachOperationGoesToWhoeverServes) {
  struct Case {
    AdRoute route;
    bool network_ready;
    std::string house_state;
    std::string status;
    std::vector<std::string> calls;  // of load() then show()
  };
  const Case cases[] = {
      // The network preloads by itself: a load asks nothing of it.
      {AdRoute::Network, true, "Ready", "Ready", {"network break"}},
      // Not ready, whatever the house has.
      {AdRoute::Network, false, "Ready", "NotReady", {"network break"}},
      {AdRoute::House, false, "Ready", "Ready", {"house load", "house show"}},
      {AdRoute::House, true, "Loading", "Loading", {"house load", "house show"}},
      {AdRoute::None, true, "Ready", "NotReady", {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.ads->init("unit", "app");
    f.log.clear();
    f.route = c.route;
    f.network_ready = c.network_ready;
    f.house->state = c.house_state;
    f.ads->load();
    EXPECT_EQ(f.ads->status(), c.status) << static_cast<int>(c.route);
    f.ads->show();
    EXPECT_EQ(f.log, c.calls) << static_cast<int>(c.route);
  }
}

TEST(NetworkAds, AScriptBlockedLaterHandsTheNextOperationsToTheHouse) {
  Fixture f;
  f.ads->init("unit", "app");
  f.log.clear();
  f.ads->load();  // the network's turn: nothing
  f.route = AdRoute::House;
  f.ads->load();
  f.ads->show();
  EXPECT_EQ(f.log, (std::vector<std::string>{"house load", "house show"}));
}

TEST(NetworkAds, TheNetworkHearsOfEachChangeOfTheSoundOnceAndTheHousePumpsWhoeverServes) {
  Fixture f;
  f.ads->init("unit", "app");
  f.log.clear();
  f.ads->pump();
  f.sound = false;
  f.ads->pump();
  f.ads->pump();
  f.sound = true;
  f.ads->pump();
  EXPECT_EQ(f.log, (std::vector<std::string>{"network sound off", "network sound on"}));
  f.route = AdRoute::House;
  f.ads->pump();
  EXPECT_EQ(f.house->pumps, 5);
}

}  // namespace
