// A play-screen table for the suites that pay games: forced draws through
// the random queue, and the way to the game result.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "keno/start_roll.hpp"
#include "state/game_state.hpp"
#include "support/test_support.hpp"

namespace keno::test {

using Sounds = std::vector<std::string>;
using SaveLog = std::vector<std::vector<std::string>>;

inline std::string cell(int k) {
  return "Normal" + std::to_string(k);
}

// A save file at one dollar a credit, fast draws, sound on, with `credit`.
inline std::string dollar_file(double credit = 500, const std::string& more = "") {
  char text[256];
  std::snprintf(text, sizeof text,
                "[prefs]\ndenom=100\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
                "[fakemoney]\ncredit=%.17g\n%s",
                credit, more.c_str());
  return text;
}

// The play screen with a bet placed and `spots` numbers marked by touch:
// 1 .. spots. Draw fillers come from 41 .. 60, extra misses from 61 .. 80.
struct Table : Game {
  explicit Table(int bet = 1, int spots = 0, const std::string& file = dollar_file()) : Game(file) {
    enter_play(h, bet);
    for (int k = 1; k <= spots; ++k) h.touch(cell(k));
    drain();
  }

  void drain() {
    h.take_sounds();
    h.take_save_log();
  }

  // The next main draw: the first `hits` marks, then misses.
  void queue_draw(int hits) {
    for (int k = 1; k <= hits; ++k) h.queue_random({k});
    for (int k = 0; k < 20 - hits; ++k) h.queue_random({41 + k});
  }

  // START, the forced draw, and the frame of the game result. Sounds and save
  // writes of the draw are drained, so what is left is the result's own.
  void play_to_result(int hits) {
    queue_draw(hits);
    h.touch("StartRoll");
    h.run_until([&] { return s().gameover == 1 && s().marked == 0; }, 2000);
    drain();
    h.frame();
  }

  Object& sequencer() { return *h.app().world().find("StartRoll"); }
  Object& object(std::string_view name) { return *h.app().world().find(name); }

  // Runs to the end-of-game reset; frames run, -1 when it never comes.
  int run_to_end(int max_frames = 2000) {
    return h.run_until([&] { return s().ispicking == 0; }, max_frames);
  }

  double stake() { return s().bet * s().denom2; }
};

}  // namespace keno::test
