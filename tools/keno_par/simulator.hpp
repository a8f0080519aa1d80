// Plays many whole games of the real game, headless, on every core, and sets
// the measured figures beside the exact ones of the par sheet.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "keno/par_sheet.hpp"
#include "keno_par/player.hpp"
#include "keno_par/stats.hpp"

namespace keno::par {

struct SimOptions {
  std::uint64_t games = 0;  // in all, shared evenly among the spot counts
  Strategy strategy = Strategy::Optimal;
  std::uint64_t seed = 1;
  int threads = 0;  // 0: one per core
  std::vector<int> spots{3, 4, 5, 6, 7, 8, 9, 10};
  // Games per unit of work. Every chunk has seeds of its own, derived from
  // the seed, so the results do not depend on the number of threads.
  std::uint64_t chunk = 2000;
};

// Sums over games, all whole numbers, so that adding them up in any order
// gives the same result. Pays and stakes are per credit bet.
struct Tally {
  std::uint64_t games = 0, offered = 0, bought = 0, wins = 0, top_awards = 0;
  std::uint64_t pay = 0, pay_sq = 0, staked = 0, staked_sq = 0, pay_staked = 0;
  std::array<std::uint64_t, 11> main_hits{};  // by hits of the 20-ball draw

  void add(const GameRecord& game, int top_pay);
  void merge(const Tally& other);
  bool operator==(const Tally&) const = default;
};

struct ThreadReport {
  std::uint64_t games = 0;
  double cpu_seconds = 0;
};

struct SimResult {
  std::vector<int> spots;
  std::vector<Tally> tallies;  // by spots, in the order of `spots`
  // Frames run, by spots. Not a figure of the game: the first game on a
  // table takes a few frames more or less than the others.
  std::vector<std::uint64_t> frames;
  std::vector<ThreadReport> threads;
  double wall_seconds = 0;
  const Tally* tally(int spot_count) const;
};

// Throws std::runtime_error when a game does not respond as it should.
SimResult simulate(const SimOptions& options, const std::vector<SpotSheet>& sheets);

// The decision of a strategy at an offer, by the par sheet's rule.
Player::Decision decision(Strategy strategy, const std::vector<SpotSheet>& sheets);

// The measured return per credit staked and its 99 % interval (delta method
// for the ratio of two means).
struct Measured {
  double value = 0;
  Interval interval;
};
Measured measured_rtp(const Tally& t, double z = z99);

void print_simulation(std::ostream& out, const SimOptions& options, const SimResult& result,
                      const std::vector<SpotSheet>& sheets);

}  // namespace keno::par
