// The desktop build's interstitial service: what its status answers through a
// load, what show and dismiss do, and that failures only mean "not ready".
// Decoders here are held at a gate so that every state can be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/house_ads/house_ad_service.hpp"

namespace {

using keno::house_ads::HouseAdService;
using keno::house_ads::Picture;
using namespace std::chrono_literals;

// Runs loads on the service's worker thread and checks the status, the picture on show and how
// often the decoder was called. A test that wants to look at a load halfway closes the gate before
// load(), which holds the worker inside the decoder, then opens it and waits for the load to
// settle before judging the outcome. The decoder is shared between the Rig and the service, so it
// can still be examined after the service is destroyed. The usual order is init, load, settle,
// show, dismiss, and each show of a ready picture spends it.
constexpr auto settle = 10s;  // only reached when a load never finishes

// fill goes into every byte, alpha included, so a test can recognise its own picture by value.
Picture picture(int width, int height, std::uint8_t fill = 7) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.assign(static_cast<std::size_t>(width * height * 4), fill);
  return p;
}

// A palette picture of two colours, every pixel `index`.
Picture palette_picture(int width, int height, std::uint8_t index) {
  Picture p;
  p.width = width;
  p.height = height;
  // Four bytes a colour make two entries, so 0 and 1 are the valid indices. rgba is left alone, as
  // the pixels are given by the indices.
  p.palette = {1, 2, 3, 255, 4, 5, 6, 255};
  p.indices.assign(static_cast<std::size_t>(width * height), index);
  return p;
}

// A decoder that waits until the test opens its gate, and counts its calls.
struct GatedDecoder {
  // Guards the gate, the count and the file name, which the test and the worker both touch.
  std::mutex m;
  // Used in both directions: the decoder signals that it has been entered, and open_gate that it
  // may go on.
  std::condition_variable cv;
  bool open = true;
  int calls = 0;
  std::filesystem::path last_file;
  // Receives the number of the call, counted from 1, so that a test can answer the first load
  // differently from the next. Set it before load(), as the worker reads it.
  std::function<std::optional<Picture>(int call)> result = [](int) { return picture(4, 2); };

  // Has to come before load(), or the worker may already be through. Nobody is woken, since
  // closing lets no one go on.
  void close_gate() {
    std::lock_guard l(m);
    open = false;
  }
  void open_gate() {
    {
      // The lock is dropped before the signal, so the woken worker does not run straight into a
      // mutex still held here.
      std::lock_guard l(m);
      open = true;
    }
    cv.notify_all();
  }
  int call_count() {
    std::lock_guard l(m);
    return calls;
  }
  // Waits until the decoder has been entered, however long the worker takes
  // to get there; false only when it never does.
  bool wait_for_call() {
    std::unique_lock l(m);
    // The count is tested before sleeping, so a call made earlier is not missed. It stays above 0
    // afterwards, so this can detect the first call only.
    return cv.wait_for(l, settle, [&] { return calls > 0; });
  }
};

// A test that holds a load at the gate must open it again before the service is destroyed, because
// destruction waits for the worker.
struct Rig {
  std::shared_ptr<GatedDecoder> decoder = std::make_shared<GatedDecoder>();
  std::unique_ptr<HouseAdService> ads;

  explicit Rig(bool enabled = true, std::chrono::milliseconds delay = 0ms) {
    keno::house_ads::Settings s;
    s.file = "assets/ads/house_ad.png";
    // The same value at both ends makes the delay exact; the default of zero lets the decoder be
    // reached without waiting.
    s.min_delay = delay;
    s.max_delay = delay;
    s.enabled = enabled;
    // The lambda keeps its own share of the decoder and not a pointer to the Rig, so the worker's
    // use of it does not depend on the Rig's member.
    s.decode = [d = decoder](const std::filesystem::path& file) {
      std::unique_lock l(d->m);
      // Counted and announced before the gate, so call_count and wait_for_call see a decoder that
      // is still held.
      const int call = ++d->calls;
      d->last_file = file;
      d->cv.notify_all();
      // Waiting gives up the mutex, which is what lets the test take it to open the gate.
      d->cv.wait(l, [&] { return d->open; });
      // Copied under the lock but run after it is released, so the picture is made, or the
      // exception thrown, without holding up the test.
      auto result = d->result;
      l.unlock();
      return result(call);
    };
    ads = std::make_unique<HouseAdService>(std::move(s));
  }
};

TEST(HouseAds, AnswersReadyOnlyOnceTheInterstitialIsLoaded) {
  Rig r;
  r.decoder->close_gate();
  r.ads->init("unit", "app");
  EXPECT_EQ(r.ads->status(), "Not ready");
  r.ads->load();
  EXPECT_EQ(r.ads->status(), "Loading");
  // The closed gate makes this run out of time on any machine, so the short wait is no race.
  EXPECT_FALSE(r.ads->wait_until_settled(20ms));
  EXPECT_EQ(r.ads->status(), "Loading");
  r.decoder->open_gate();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Ready");
  EXPECT_EQ(r.decoder->call_count(), 1);
  EXPECT_EQ(r.decoder->last_file, "assets/ads/house_ad.png");
}

TEST(HouseAds, LoadReturnsAtOnceAndWaitsOffTheCallersThread) {
  Rig r(true, std::chrono::hours(1));
  r.ads->init("unit", "app");
  r.ads->load();  // would hang the test for an hour if it waited here
  EXPECT_EQ(r.ads->status(), "Loading");
  r.ads.reset();  // and the delay is cut short on destruction
  // The delay had not passed, so the worker ended without ever reaching the decoder.
  EXPECT_EQ(r.decoder->call_count(), 0);
}

TEST(HouseAds, ShowPutsTheLoadedInterstitialOnShowUntilDismissed) {
  Rig r;
  r.decoder->result = [](int) { return picture(3, 2, 200); };
  r.ads->init("unit", "app");
  r.ads->load();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  // A finished load puts nothing on by itself; that takes show().
  EXPECT_EQ(r.ads->showing(), nullptr);
  r.ads->show();
  const auto shown = r.ads->showing();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->width, 3);
  EXPECT_EQ(shown->height, 2);
  // 3 * 2 pixels of 4 bytes are the 24 values, all with the fill given above.
  EXPECT_EQ(shown->rgba, std::vector<std::uint8_t>(24, 200));
  // Shown once: the next break needs a new load.
  EXPECT_EQ(r.ads->status(), "Not ready");
  r.ads->dismiss();
  EXPECT_EQ(r.ads->showing(), nullptr);
  r.ads->show();
  EXPECT_EQ(r.ads->showing(), nullptr);
  r.ads->load();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Ready");
  EXPECT_EQ(r.decoder->call_count(), 2);
}

TEST(HouseAds, ShowWithNothingLoadedShowsNothing) {
  Rig r;
  r.decoder->close_gate();
  r.ads->init("unit", "app");
  r.ads->show();
  EXPECT_EQ(r.ads->showing(), nullptr);
  r.ads->load();
  r.ads->show();  // still loading
  EXPECT_EQ(r.ads->showing(), nullptr);
  r.decoder->open_gate();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Ready") << "an early show does not spend the load";
}

TEST(HouseAds, RepeatedLoadsStartOneLoadAndKeepTheReadyOne) {
  Rig r;
  r.decoder->close_gate();
  r.ads->init("unit", "app");
  // With the gate closed the first load cannot finish, so the other four arrive while it is
  // running; the five further down meet a ready picture. Together they must cost one decode.
  for (int i = 0; i < 5; ++i) r.ads->load();
  r.decoder->open_gate();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  for (int i = 0; i < 5; ++i) r.ads->load();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.decoder->call_count(), 1);
  EXPECT_EQ(r.ads->status(), "Ready");
}

// Ways a load fails: each leaves the service not ready, and the next load
// tries again.
struct FailureCase {
  // Becomes part of the test's name, so letters and digits only.
  const char* name;
  std::function<std::optional<Picture>()> fail;
};

class HouseAdFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HouseAdFailure, MeansOnlyNotReady) {
  Rig r;
  auto fail = GetParam().fail;
  // The first call fails in the way under test and later ones give a good picture, so one rig
  // shows both the failure and the recovery.
  r.decoder->result = [fail](int call) { return call == 1 ? fail() : picture(2, 2); };
  r.ads->init("unit", "app");
  r.ads->load();
  // Settled means finished, not successful: it is true after a failure too.
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Not ready");
  r.ads->show();
  EXPECT_EQ(r.ads->showing(), nullptr);
  r.ads->load();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Ready");
}

// Covers no picture, exceptions and pixel data that does not fit the size. Throwing an int checks
// that the service does not rely on std::exception alone.
INSTANTIATE_TEST_SUITE_P(
    Ways, HouseAdFailure,
    ::testing::Values(
        FailureCase{"MissingFile", [] { return std::optional<Picture>(); }},
        FailureCase{"DecoderThrows",
                    []() -> std::optional<Picture> { throw std::runtime_error("bad png"); }},
        FailureCase{"DecoderThrowsAnythingElse", []() -> std::optional<Picture> { throw 42; }},
        FailureCase{"PixelsShortOfTheSize",
                    [] {
                      Picture p = picture(4, 4);
                      p.rgba.pop_back();
                      return std::optional<Picture>(p);
                    }},
        FailureCase{"NoPixels", [] { return std::optional<Picture>(Picture{}); }},
        FailureCase{"IndicesShortOfTheSize",
                    [] {
                      Picture p = palette_picture(4, 4, 1);
                      // 16 indices are needed and 15 remain.
                      p.indices.pop_back();
                      return std::optional<Picture>(p);
                    }},
        FailureCase{"IndexPastThePalette",
                    [] {
                      Picture p = palette_picture(4, 4, 1);
                      // The palette has two colours, so 2 is the first index past its end. One bad
                      // pixel among 16 is enough to refuse the picture.
                      p.indices[9] = 2;
                      return std::optional<Picture>(p);
                    }},
        FailureCase{"IndicesWithoutAPalette",
                    [] {
                      Picture p = palette_picture(4, 4, 0);
                      // Every index is 0, the lowest there is, yet without colours even that
                      // points at nothing.
                      p.palette.clear();
                      return std::optional<Picture>(p);
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& tp) { return std::string(tp.param.name); });

TEST(HouseAds, SwitchedOffNeverLoadsNorAnswersReady) {
  Rig r(false);
  r.ads->init("unit", "app");
  for (int i = 0; i < 3; ++i) {
    r.ads->load();
    // With no load started there is nothing to wait for, and this answers true.
    ASSERT_TRUE(r.ads->wait_until_settled(settle));
    EXPECT_NE(r.ads->status(), "Ready");
    r.ads->show();
    EXPECT_EQ(r.ads->showing(), nullptr);
  }
  EXPECT_EQ(r.decoder->call_count(), 0);
}

TEST(HouseAds, LoadBeforeInitialisationDoesNothing) {
  Rig r;
  r.ads->load();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Not ready");
  // The early load is dropped, not kept until init(): it takes the second load, after init(), to
  // reach the decoder.
  EXPECT_EQ(r.decoder->call_count(), 0);
  r.ads->init("unit", "app");
  r.ads->load();
  ASSERT_TRUE(r.ads->wait_until_settled(settle));
  EXPECT_EQ(r.ads->status(), "Ready");
}

TEST(HouseAds, DestroyedWhileDecodingWaitsForTheDecoderAndKeepsNothing) {
  Rig r;
  r.decoder->close_gate();
  r.ads->init("unit", "app");
  r.ads->load();
  // Makes sure the worker is inside the decoder. Destroyed any earlier, the service could end
  // before decoding, and the test would be about something else.
  ASSERT_TRUE(r.decoder->wait_for_call());
  ASSERT_EQ(r.decoder->call_count(), 1);
  // The gate has to be opened from another thread, because this one is blocked in reset() until
  // the worker is done. The pause gives reset() time to start waiting.
  std::thread opener([d = r.decoder] {
    std::this_thread::sleep_for(10ms);
    d->open_gate();
  });
  r.ads.reset();  // joins the worker once the decoder returns
  // Joined before the count is read, because the opener holds a share of the decoder as well.
  opener.join();
  EXPECT_EQ(r.decoder.use_count(), 1) << "the worker and its decoder are gone";
}

}  // namespace
