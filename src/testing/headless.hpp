// The headless backend: services that record what a player would see and hear.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "runtime/random.hpp"
#include "runtime/services.hpp"

namespace keno::testing {

// Draws pile up from one begin_frame to the next, so the lists hold one frame at a time. Texts,
// rectangles and images go to separate lists, so the order between kinds is not kept.
class RecordingCanvas final : public Canvas {
 public:
  using ImageDraw = keno::ImageDraw;
  void begin_frame() override;
  void image(int image, int frame, double x, double y, double xscale, double yscale) override;
  void image_run(std::span<const ImageDraw> draws) override {
    // Appends the run in order, leaving the same log as one image call per draw.
    images.insert(images.end(), draws.begin(), draws.end());
  }
  void text_run(std::span<const TextDraw> draws) override {
    texts.insert(texts.end(), draws.begin(), draws.end());
  }
  void text(const TextDraw& text) override { texts.push_back(text); }
  void text(TextDraw&& text) override { texts.push_back(std::move(text)); }
  void rect(const RectDraw& rect) override { rects.push_back(rect); }

  std::vector<TextDraw> texts;
  std::vector<RectDraw> rects;
  std::vector<ImageDraw> images;
};

class RecordingAudio final : public Audio {
 public:
  void play(std::string_view name) override { log.emplace_back(name); }
  // Stops share the log with plays and are told apart by the prefix: stopping "win" logs "stop
  // win".
  void stop(std::string_view name) override { log.push_back("stop " + std::string(name)); }
  std::vector<std::string> log;
};

// Values queued by a test come out first, then the seeded source.
class QueuedRandom final : public Random {
 public:
  // Reseeding leaves the queue alone, so values queued beforehand still come out first.
  void seed(std::uint64_t seed) override { source_.seed(seed); }
  int uniform(int lo, int hi) override;
  std::deque<int> queue;

 private:
  StdRandom source_;
};

class ScriptedAds final : public AdService {
 public:
  void init(std::string_view interstitial_id, std::string_view app_id) override;
  void load() override { calls.emplace_back("load"); }
  std::string status() override;
  void show() override { calls.emplace_back("show"); }
  // Returned by status() as it stands; empty until set.
  std::string answer;
  std::vector<std::string> calls;
};

class TestHost final : public Host {
 public:
  explicit TestHost(std::uint64_t seed) : seed_(seed) {}
  // Gives the same seed on every call, in place of a real clock, so a run can be repeated.
  std::uint64_t clock_seed() override { return seed_; }
  void quit() override { quit_requested = true; }
  void draw_begins() override { draw_notices.emplace_back("begins"); }
  void draw_ends() override { draw_notices.emplace_back("ends"); }
  // Set by quit(), which does nothing else, and not cleared by this class.
  bool quit_requested = false;
  std::vector<std::string> draw_notices;

 private:
  std::uint64_t seed_;
};

}  // namespace keno::testing
