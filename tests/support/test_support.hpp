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
#include "testing/harness.hpp"

namespace keno::test {

// A folder of the test's own. mkdtemp gives a name nobody holds: a name made
// of the process id is another's where two PID namespaces (two containers)
// share the temporary folder, and removing what was there removed theirs.
inline std::filesystem::path fresh_dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "x";
  for (char& c : name)
    if (c == '/') c = '_';
  std::string dir = (std::filesystem::temp_directory_path() / ("keno-test-" + name + "-XXXXXX"));
  if (::mkdtemp(dir.data()) == nullptr)
    throw std::filesystem::filesystem_error("no test folder", dir,
                                            std::error_code(errno, std::generic_category()));
  return dir;
}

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
