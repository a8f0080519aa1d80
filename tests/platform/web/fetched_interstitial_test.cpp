// The web's interstitial, fetched by the page when the first load asks for
// it: nothing is fetched before, the service's own load waits for the file,
// a failed fetch leaves the service not ready and is tried again at the next
// load, and a fetched file is never fetched twice.
#include "platform/web/fetched_interstitial.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An ad service that records what it was asked and answers as a real one:
// "Loading" from load() until pump() settles it "Ready".
class RecordingAds final : public keno::sdl::PlatformAds {
 public:
  int loads = 0, shows = 0, pumps = 0;
  std::string state = "Not ready";
  void init(std::string_view, std::string_view) override {}
  void load() override {
    ++loads;
    state = "Loading";
  }
  std::string status() override { return state; }
  void show() override { ++shows; }
  void pump() override {
    ++pumps;
    if (state == "Loading") state = "Ready";
  }
};

struct Fixture {
  RecordingAds* service = nullptr;
  int fetches = 0;
  int fetch_state = 0;  // what the page answers: 0 under way, 1 done, -1 failed
  std::unique_ptr<keno::web::FetchedInterstitial> ads;

  Fixture() {
    auto inner = std::make_unique<RecordingAds>();
    service = inner.get();
    ads = std::make_unique<keno::web::FetchedInterstitial>(
        std::move(inner), [this] { ++fetches; }, [this] { return fetch_state; });
  }
};

TEST(FetchedInterstitial, NothingIsFetchedBeforeTheFirstLoad) {
  Fixture f;
  for (int i = 0; i < 5; ++i) f.ads->pump();
  EXPECT_EQ(f.fetches, 0);
  EXPECT_EQ(f.ads->status(), "Not ready");
  EXPECT_EQ(f.service->pumps, 5);  // the service's own work goes on
}

TEST(FetchedInterstitial, TheServiceLoadsOnceTheFileIsThere) {
  Fixture f;
  f.ads->load();
  EXPECT_EQ(f.fetches, 1);
  EXPECT_EQ(f.service->loads, 0);
  EXPECT_EQ(f.ads->status(), "Loading");
  f.ads->load();  // asked again while fetching: still one fetch
  f.ads->pump();
  EXPECT_EQ(f.fetches, 1);
  EXPECT_EQ(f.service->loads, 0);
  EXPECT_EQ(f.ads->status(), "Loading");

  f.fetch_state = 1;
  f.ads->pump();
  EXPECT_EQ(f.service->loads, 1);
  EXPECT_EQ(f.ads->status(), "Ready");
  f.ads->show();
  EXPECT_EQ(f.service->shows, 1);

  // The next cycle's load goes straight to the service: the file is there.
  f.ads->load();
  EXPECT_EQ(f.fetches, 1);
  EXPECT_EQ(f.service->loads, 2);
}

TEST(FetchedInterstitial, AFailedFetchIsNotReadyAndTriedAgainAtTheNextLoad) {
  Fixture f;
  f.ads->load();
  f.fetch_state = -1;
  f.ads->pump();
  EXPECT_EQ(f.ads->status(), "Not ready");
  EXPECT_EQ(f.service->loads, 0);
  f.ads->pump();
  EXPECT_EQ(f.fetches, 1);  // not again on its own

  f.fetch_state = 0;
  f.ads->load();
  EXPECT_EQ(f.fetches, 2);
  f.fetch_state = 1;
  f.ads->pump();
  EXPECT_EQ(f.service->loads, 1);
  EXPECT_EQ(f.ads->status(), "Ready");
}

}  // namespace
