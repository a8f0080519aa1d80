// One headless game world for playing many games quickly: the real game
// (keno::App) over services that show and play nothing and keep the save
// file in memory. Driven by touch, one frame per touch, as a player would.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controls/app.hpp"
#include "runtime/random.hpp"
#include "runtime/services.hpp"

namespace keno::par {

// savedata.ini kept as text in memory: no disk, no flush.
class MemoryIniFile final : public IniFile {
 public:
  explicit MemoryIniFile(std::string text = "") : text_(std::move(text)) {}
  std::optional<std::string> read() override {
    if (text_.empty()) return std::nullopt;
    return text_;
  }
  bool replace(std::string_view text) override {
    text_ = std::string(text);
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class Table {
 public:
  // The game draws from `random` when given (a test's generator), otherwise
  // from the game's own source. `save_text` is savedata.ini at launch.
  explicit Table(std::uint64_t seed, Random* random = nullptr, std::string save_text = "");
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Preferences of a player who plays fast: sound off (any value but 1), the
  // fastest draw.
  static std::string fast_save_text();

  // App start, then into the play screen.
  void launch_to_play();

  void frame();
  // Touches the centre of the named object and runs one frame; false (and no
  // frame) when no such object is on screen.
  bool touch(std::string_view name);
  bool touch_cell(int number);  // Normal<number>

  GameState& state() { return app_->state(); }
  World& world() { return app_->world(); }
  Context& context() { return app_->context(); }
  Random& random() { return *random_; }
  std::uint64_t frames_run() const { return frames_; }

 private:
  class Quiet;
  class NoAds;
  class FixedHost;
  std::unique_ptr<Quiet> audio_;
  std::unique_ptr<NoAds> ads_;
  std::unique_ptr<FixedHost> host_;
  StdRandom own_random_;
  Random* random_;
  MemoryIniFile storage_;
  NullCanvas canvas_;
  std::unique_ptr<App> app_;
  FrameInput idle_;
  FrameInput touch_;
  std::uint64_t frames_ = 0;
};

}  // namespace keno::par
