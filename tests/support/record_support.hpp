// Whole games with every ball fixed, for the suites of the player's record.
#pragma once

#include <string>
#include <vector>

#include "support/paying_support.hpp"
#include "runtime/ini.hpp"

namespace keno::test {

enum class Offer { None, Decline, Buy };

struct KnownGame {
  std::vector<int> marks;
  std::vector<int> balls;  // the 20 of the draw, in draw order
  Offer offer = Offer::None;
  std::vector<int> extra;  // the three extra balls when bought
};

// A save file with `denom` cents a credit, fast draws and sound on.
inline std::string denom_file(int denom) {
  return "[prefs]\ndenom=" + std::to_string(denom) +
         "\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\n[fakemoney]\ncredit=500\n";
}

// Marks the numbers on a board that is open for picks.
inline void mark(keno::testing::Harness& h, const std::vector<int>& marks) {
  for (int k : marks) h.touch(cell(k));
}

// START with the draw fixed, to the frame of the game result.
inline bool play_to_result(keno::testing::Harness& h, const std::vector<int>& balls) {
  for (int b : balls) h.queue_random({b});
  if (!h.touch("StartRoll")) return false;
  if (h.run_until([&] { return h.state().gameover == 1 && h.state().marked == 0; }, 3000) < 0)
    return false;
  h.frame();
  return true;
}

// START with the draw fixed, through the offer as asked, to the end of the
// game. False when the game did not go the way the case expects.
inline bool play_known(keno::testing::Harness& h, const KnownGame& g) {
  if (!play_to_result(h, g.balls)) return false;
  const bool offered = h.exists("Additional");
  if (offered != (g.offer != Offer::None)) return false;
  if (g.offer == Offer::Decline) h.touch("CancelAdditional");
  if (g.offer == Offer::Buy) {
    for (int b : g.extra) h.queue_random({b});
    h.touch("Additional");
  }
  return h.run_until([&] { return h.state().ispicking == 0; }, 3000) >= 0;
}

// The twenty numbers from `first` that miss every mark of `marks`.
inline std::vector<int> misses(const std::vector<int>& marks, int first = 1, int count = 20) {
  std::vector<int> out;
  for (int k = first; static_cast<int>(out.size()) < count; k = k % 80 + 1) {
    bool marked = false;
    for (int m : marks) marked = marked || m == k;
    if (!marked) out.push_back(k);
  }
  return out;
}

inline std::string value(const std::string& text, const std::string& section,
                         const std::string& key) {
  return keno::IniDocument(text).get(section, key).value_or("<missing>");
}

}  // namespace keno::test
