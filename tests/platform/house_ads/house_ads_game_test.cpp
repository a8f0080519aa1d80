// The game on the house-ad service instead of a scripted one: the second plain
// loss of a cycle starts the load, the fifth finds it ready and the break
// shows it; a shown interstitial is spent, so each break needs its own load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/app.hpp"
#include "keno/start_roll.hpp"
#include "platform/house_ads/house_ad_service.hpp"
#include "platform/posix/file_storage.hpp"
#include "support/test_support.hpp"
#include "testing/headless.hpp"

namespace {

using keno::house_ads::HouseAdService;
using keno::house_ads::Picture;
using namespace std::chrono_literals;

struct HouseAdGame {
  std::filesystem::path dir = keno::test::fresh_dir();
  int decodes = 0;
  HouseAdService ads;
  keno::testing::RecordingCanvas canvas;
  keno::testing::RecordingAudio audio;
  keno::testing::QueuedRandom random;
  keno::testing::TestHost host{1};
  keno::FileStorage storage{dir / "savedata.ini"};
  keno::App app{keno::Services{audio, random, storage, ads, host, {"unit", "app"}}};

  explicit HouseAdGame(bool enabled = true)
      : ads(keno::house_ads::Settings{"house_ad.png",
                                      [this](const std::filesystem::path&) {
                                        ++decodes;
                                        Picture p;
                                        p.width = 2;
                                        p.height = 1;
                                        p.rgba.assign(8, 9);
                                        return std::optional<Picture>(p);
                                      },
                                      0ms, 0ms, enabled}) {
    app.launch();
    frame();
    touch("Play");
    frame();
    state().bet = 1;
    state().speedpick = 3;
    for (int k : {1, 2, 3}) touch("Normal" + std::to_string(k));
  }
  ~HouseAdGame() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  keno::GameState& state() { return app.state(); }
  bool exists(std::string_view name) const { return app.world().exists(name); }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) app.frame({}, canvas);
  }
  void touch(std::string_view name) {
    const keno::Object* o = app.world().find(name);
    ASSERT_NE(o, nullptr) << name;
    const keno::Rect r = o->area();
    keno::FrameInput input;
    input.touches.push_back({(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2});
    app.frame(input, canvas);
  }

  // A game without a hit, to the end of its game or the opening of its break.
  void plain_loss() {
    for (int b = 11; b <= 30; ++b) random.queue.push_back(b);
    touch("StartRoll");
    for (int i = 0; i < 2000 && state().ispicking == 1 && !exists("AdTransparent"); ++i) frame();
  }
};

TEST(HouseAdGame, FifthPlainLossShowsTheLoadedInterstitialAndTheGameGoesOn) {
  HouseAdGame g;
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    g.plain_loss();
    EXPECT_EQ(g.ads.status(), "Not ready");
    g.plain_loss();  // the load starts here
    ASSERT_TRUE(g.ads.wait_until_settled(10s));
    EXPECT_EQ(g.ads.status(), "Ready");
    EXPECT_EQ(g.decodes, cycle);
    for (int i = 3; i <= 5; ++i) g.plain_loss();
    ASSERT_TRUE(g.exists("AdTransparent"));
    g.touch("AdContinue");
    g.frame(89);
    EXPECT_EQ(g.ads.showing(), nullptr);
    g.frame();
    ASSERT_NE(g.ads.showing(), nullptr) << "on show from timer 3";
    EXPECT_EQ(g.ads.status(), "Not ready") << "spent by the showing";
    // The window's overlay holds the game here until the player closes it.
    g.ads.dismiss();
    g.frame(30);
    EXPECT_FALSE(g.exists("AdTransparent"));
    EXPECT_EQ(g.state().ispicking, 0);
  }
}

TEST(HouseAdGame, SwitchedOffTheGameRunsWithoutBreaks) {
  HouseAdGame g(false);
  for (int i = 0; i < 10; ++i) {
    g.plain_loss();
    g.frame();
    EXPECT_FALSE(g.exists("AdTransparent")) << "plain loss " << i + 1;
    EXPECT_EQ(g.state().ispicking, 0);
  }
  EXPECT_EQ(g.decodes, 0);
}

}  // namespace
