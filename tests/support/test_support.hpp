// What the suites share: a fresh save folder per test and a launched harness.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/ad_break.hpp"
#include "controls/app.hpp"
#include "runtime/ini.hpp"
#include "support/fresh_dir.hpp"
#include "testing/harness.hpp"

namespace keno::test {

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A harness on a fresh folder, optionally with a save file already there.
struct Game {
  std::filesystem::path dir = fresh_dir();
  keno::testing::Harness h;
  explicit Game(const std::string& save_text = "", std::uint64_t seed = 1,
                std::string ad_status = "")
      : h(make(dir, save_text, seed, std::move(ad_status))) {}
  ~Game() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static keno::testing::Options make(const std::filesystem::path& dir, const std::string& text,
                                     std::uint64_t seed, std::string ad) {
    if (!text.empty()) write_file(dir / "savedata.ini", text);
    return keno::testing::Options{dir, seed, std::move(ad)};
  }
  keno::GameState& s() { return h.state(); }
};

// Launches, enters the play screen and places a bet.
inline void enter_play(keno::testing::Harness& h, int bet = 0) {
  h.launch();
  h.touch("Play");
  h.frame();
  h.state().bet = bet;
}

}  // namespace keno::test
