// The interstitial service where there are no threads (the web build): load()
// only notes when the interstitial is due, and pump() reads it on the caller's
// thread once that time has come. Times are handed to pump(), never waited.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/house_ads/house_ad_service.hpp"

namespace {

using keno::house_ads::HouseAdService;
using keno::house_ads::Loader;
using keno::house_ads::Picture;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Drives the service by handing pump() chosen times and counting the decoder's calls, so no test
// here has to sit out the delay. The order is init, load, then a pump at or after the due moment,
// which decodes on the spot and leaves the status Ready or Not ready. show() spends the ready
// picture and dismiss() takes it off, after which a new load is needed. The last test uses the
// thread loader instead, to show that pump() has no part in it.
constexpr auto delay = 800ms;

// Four bytes a pixel, so 3 by 2 gives 24 bytes; a side of 0 gives a picture with no pixels at all.
Picture picture(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.assign(static_cast<std::size_t>(width * height * 4), 5);
  return p;
}

// The decoder reaches the counters and result through this, so the rig must stay where it was
// built. ads is declared last: it is constructed after the members its decoder uses and destroyed
// before them.
struct MainLoopRig {
  int decodes = 0;
  // Starts as the id of no thread, so it can match the test's own thread only after a decode
  // there.
  std::thread::id decoded_on;
  // What the next decode answers. A test may replace it between loads, because it is called afresh
  // each time.
  std::function<std::optional<Picture>()> result = [] { return picture(3, 2); };
  // Equal shortest and longest delays leave no spread, so the due moment can be worked out from
  // the clock.
  HouseAdService ads{keno::house_ads::Settings{"ads/house_ad.png",
                                               [this](const std::filesystem::path&) {
                                                 ++decodes;
                                                 decoded_on = std::this_thread::get_id();
                                                 return result();
                                               },
                                               delay, delay, true, Loader::MainLoop}};

  MainLoopRig() { ads.init("unit", "app"); }

  // Loads, and answers the earliest and the latest moment the load can be due.
  std::pair<Clock::time_point, Clock::time_point> load() {
    // The service starts its delay somewhere between these two clock readings. One millisecond
    // before the first plus the delay is therefore surely too early, and the second plus the delay
    // is surely late enough.
    const auto before = Clock::now();
    ads.load();
    const auto after = Clock::now();
    return {before + delay, after + delay};
  }
};

TEST(HouseAdMainLoop, ReadsOnlyInPumpOnceTheDelayHasPassed) {
  MainLoopRig r;
  const auto [earliest, latest] = r.load();
  EXPECT_EQ(r.ads.status(), "Loading");
  EXPECT_EQ(r.decodes, 0);

  r.ads.pump(earliest - 1ms);
  EXPECT_EQ(r.ads.status(), "Loading");
  EXPECT_EQ(r.decodes, 0);

  r.ads.pump(latest);
  EXPECT_EQ(r.ads.status(), "Ready");
  EXPECT_EQ(r.decodes, 1);
  EXPECT_EQ(r.decoded_on, std::this_thread::get_id());

  // Loaded once: more pumps and loads read nothing more.
  r.ads.pump(latest + 10s);
  // A load while one is ready must not start another; the later pump would otherwise raise the
  // count to 2.
  r.ads.load();
  r.ads.pump(latest + 20s);
  EXPECT_EQ(r.decodes, 1);
  EXPECT_EQ(r.ads.status(), "Ready");
}

TEST(HouseAdMainLoop, ShowPutsTheLoadedPictureOnAndTheNextBreakLoadsAgain) {
  MainLoopRig r;
  EXPECT_EQ(r.ads.showing(), nullptr);
  r.ads.show();  // nothing ready: nothing shows
  EXPECT_EQ(r.ads.showing(), nullptr);

  // The argument is evaluated first, so the load has been asked for before pump() runs with its
  // latest due moment.
  r.ads.pump(r.load().second);
  r.ads.show();
  ASSERT_NE(r.ads.showing(), nullptr);
  EXPECT_EQ(r.ads.showing()->width, 3);
  // Showing uses up the load at once: the status falls back while the picture is still on.
  EXPECT_EQ(r.ads.status(), "Not ready");
  r.ads.dismiss();
  EXPECT_EQ(r.ads.showing(), nullptr);

  const auto [earliest, latest] = r.load();
  EXPECT_EQ(r.ads.status(), "Loading");
  r.ads.pump(earliest - 1ms);
  // Still the count from the first round: the second load has its own delay and is not due yet.
  EXPECT_EQ(r.decodes, 1);
  r.ads.pump(latest);
  EXPECT_EQ(r.decodes, 2);
  EXPECT_EQ(r.ads.status(), "Ready");
}

TEST(HouseAdMainLoop, PumpWithoutALoadReadsNothing) {
  MainLoopRig r;
  // A time far ahead must not count as due when no load has been asked for.
  r.ads.pump(Clock::now() + 1h);
  EXPECT_EQ(r.decodes, 0);
  EXPECT_EQ(r.ads.status(), "Not ready");
}

TEST(HouseAdMainLoop, FailuresOnlyMeanNotReadyAndTheNextLoadTriesAgain) {
  // Each entry is one way a decode can go wrong. For the one that throws, the exception must also
  // stay inside pump(), or the test itself would fail.
  const std::function<std::optional<Picture>()> failures[] = {
      [] { return std::optional<Picture>(); },               // missing file
      [] { return std::optional<Picture>(picture(0, 4)); },  // empty picture
      [] {                                                   // fewer pixels than its size
        Picture p = picture(4, 4);
        // 4 by 4 needs 64 bytes; this leaves 63.
        p.rgba.pop_back();
        return std::optional<Picture>(p);
      },
      []() -> std::optional<Picture> { throw std::runtime_error("broken"); },
  };
  for (std::size_t i = 0; i < std::size(failures); ++i) {
    SCOPED_TRACE(i);
    MainLoopRig r;
    r.result = failures[i];
    r.ads.pump(r.load().second);
    EXPECT_EQ(r.decodes, 1);
    EXPECT_EQ(r.ads.status(), "Not ready");
    r.ads.show();
    EXPECT_EQ(r.ads.showing(), nullptr);

    // The same service gets a good picture next, which shows that a failure is not remembered: the
    // count goes to 2 and the status to Ready.
    r.result = [] { return picture(2, 2); };
    r.ads.pump(r.load().second);
    EXPECT_EQ(r.decodes, 2);
    EXPECT_EQ(r.ads.status(), "Ready");
  }
}

TEST(HouseAdMainLoop, SwitchedOffOrUninitialisedNeverLoads) {
  // Either condition alone is enough to stop a load: first switched off but initialised, then
  // switched on but without init.
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    int decodes = 0;
    HouseAdService ads{keno::house_ads::Settings{"x.png",
                                                 [&](const std::filesystem::path&) {
                                                   ++decodes;
                                                   return std::optional<Picture>(picture(1, 1));
                                                 },
                                                 0ms, 0ms, enabled, Loader::MainLoop}};
    if (!enabled) ads.init("unit", "app");  // off: init changes nothing
    ads.load();
    // With no delay set and a time an hour ahead, lateness cannot be the reason that nothing is
    // read.
    ads.pump(Clock::now() + 1h);
    EXPECT_EQ(decodes, 0);
    EXPECT_EQ(ads.status(), "Not ready");
  }
}

TEST(HouseAdMainLoop, TheThreadLoaderIgnoresPump) {
  int decodes = 0;
  HouseAdService ads{keno::house_ads::Settings{"x.png",
                                               [&](const std::filesystem::path&) {
                                                 ++decodes;
                                                 return std::optional<Picture>(picture(1, 1));
                                               },
                                               0ms, 0ms, true, Loader::Thread}};
  ads.init("unit", "app");
  ads.load();
  // The worker writes decodes, a plain int, so it is read only after the load has settled.
  ASSERT_TRUE(ads.wait_until_settled(10s));
  // A pump long after the due moment must not cause a second decode.
  ads.pump(Clock::now() + 1h);
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(ads.status(), "Ready");
}

}  // namespace
