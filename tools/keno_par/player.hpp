// A player who plays whole games on a Table by touch: a new bet and new
// picks for every game, START, then BUY or decline when the extra draw is
// offered.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "keno_par/table.hpp"

namespace keno::par {

// A small, fast generator for the player's own choices (bet, numbers, quick
// pick), kept apart from the game's random source.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1; the tiny bias of a modulo is of no account for a player's whims.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// Seeds for independent streams derived from one seed.
std::uint64_t derive_seed(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0);

struct GameRecord {
  int spots = 0;
  int bet = 0;
  int main_hits = 0;   // hits of the 20-ball draw
  int final_hits = 0;  // with the extra balls, if bought
  int paid = 0;        // credits paid
  bool offered = false;
  bool bought = false;
  std::array<int, 21> draw{};   // draw[1..20]: the balls of the main draw in order
  std::array<int, 4> extra{};   // extra[1..3]: the extra balls, 0 when none
  std::array<int, 11> picks{};  // picks[1..spots]: the numbers marked, ascending
  bool quick_picked = false;
};

class Player {
 public:
  // Decides at an offer, from the spot count and the hits of the draw.
  using Decision = std::function<bool(int spots, int hits)>;

  Player(Table& table, std::uint64_t seed) : table_(table), rng_(seed) {}
  void reseed(std::uint64_t seed) { rng_ = SplitMix64(seed); }
  // How often the picks come from quick pick rather than from touching
  // numbers, out of 4.
  void set_quick_pick_share(int out_of_4) { quick_pick_share_ = out_of_4; }

  // Plays one whole game with `spots` numbers. Throws std::runtime_error when
  // the game does not respond as it should (a refused touch, a game that
  // never ends).
  GameRecord play(int spots, const Decision& decide);

 private:
  void place_bet();
  void pick(int spots, GameRecord& record);
  void run_until_offer_or_end(GameRecord& record);

  Table& table_;
  SplitMix64 rng_;
  int quick_pick_share_ = 1;
};

}  // namespace keno::par
