// The desktop build's interstitials: the game advertises itself. An
// interstitial is read from the game's own assets on a worker thread, after a
// delay like that of fetching one from an ad network, so that the frame loop
// never waits for it. Standard library and threads only: the presentation
// (house_ad_overlay in platform/sdl) asks `showing()` what to cover the game
// with and calls `dismiss()` when the player closes it. Every member may be
// called from any thread.
//
// A page without cross-origin isolation has no threads at all: there the
// service loads on the main loop instead (Loader::MainLoop). load() only
// notes when the interstitial is due, and pump(), called by the main loop
// between its frames, reads it once the delay has passed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/services.hpp"

namespace keno::house_ads {

// A decoded interstitial, rows from the top, no padding: 4 bytes a pixel in
// the order R, G, B, A; or, read from a palette picture, a byte a pixel in
// `indices`, each the place of its colour in `palette` (4 bytes a colour, R,
// G, B, A). An interstitial waits for its break for games, over the play
// screen's pictures: held as read, it takes a quarter of the memory.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> palette;

  // Whether its pixels fill its size (and every index has its colour).
  bool whole() const;
  // The R, G, B, A bytes of `rows` rows from row `y` on, into `out`
  // (width * 4 bytes a row). The rows must lie within the picture.
  void rgba_rows(int y, int rows, std::uint8_t* out) const;
};

// Reads and decodes one file. Nothing when it is missing or cannot be decoded.
// Runs on the worker thread, or in pump() on the main loop.
using InterstitialDecoder = std::function<std::optional<Picture>(const std::filesystem::path&)>;

enum class Loader {
  Thread,    // a worker thread waits out the delay and reads
  MainLoop,  // pump() reads on the caller's thread once the delay has passed
};

struct Settings {
  std::filesystem::path file;
  InterstitialDecoder decode;
  // Each load waits a delay drawn evenly from this range before it reads.
  std::chrono::milliseconds min_delay{500};
  std::chrono::milliseconds max_delay{2000};
  // Off: nothing is ever loaded and the status never answers "Ready".
  bool enabled = true;
  Loader loader = Loader::Thread;
};

class HouseAdService final : public AdService {
 public:
  explicit HouseAdService(Settings settings);
  // Cuts a load short in its delay and waits for the worker thread.
  ~HouseAdService() override;
  HouseAdService(const HouseAdService&) = delete;
  HouseAdService& operator=(const HouseAdService&) = delete;

  // The house ads need no account: the identifiers are accepted and not kept.
  void init(std::string_view interstitial_id, std::string_view app_id) override;
  // Starts loading unless an interstitial is loading or loaded already.
  void load() override;
  // "Ready" while a loaded interstitial waits to be shown; otherwise
  // "Loading" or "Not ready".
  std::string status() override;
  // Puts the loaded interstitial on show; does nothing when none is ready.
  void show() override;

  // The interstitial on show, until it is dismissed; null when none is.
  std::shared_ptr<const Picture> showing() const;
  void dismiss();

  // With Loader::MainLoop: reads the requested interstitial once its delay
  // has passed by `now`; otherwise does nothing. The main loop calls it once
  // an iteration, outside the game's frames. Does nothing with Loader::Thread.
  void pump(std::chrono::steady_clock::time_point now);

  // Blocks until no load is under way or `timeout` has passed; true when none
  // is. For tests and tools: the game itself never waits. With
  // Loader::MainLoop nothing settles a load but pump().
  bool wait_until_settled(std::chrono::milliseconds timeout);

 private:
  enum class Slot { Empty, Loading, Ready };

  void run_load(std::chrono::milliseconds delay);
  // Reads and decodes the file and settles the slot (Ready or Empty).
  void finish_load();

  const Settings settings_;
  // Serialises load(), pump() and the destructor: whoever starts, joins or
  // replaces the worker thread, or reads on the main loop, holds it. At most
  // one worker runs at a time.
  std::mutex control_;
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Everything below is guarded by mutex_.
  bool initialised_ = false;
  bool stopping_ = false;
  Slot slot_ = Slot::Empty;
  std::chrono::steady_clock::time_point due_;  // of a Loading slot, MainLoop only
  std::shared_ptr<const Picture> loaded_;
  std::shared_ptr<const Picture> showing_;
  std::minstd_rand delay_source_;
};

}  // namespace keno::house_ads
