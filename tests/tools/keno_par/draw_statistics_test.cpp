// The randomness of the real game, played by touch on a headless table with a
// fixed seed: the 20 balls of the draw, the three extra balls and quick pick
// are each judged uniform by a chi-square test at the 99 % level, and the same
// tests reject a generator with a classic modulo bias. Every game is also
// checked to be paid exactly by the paytable for the numbers drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/paytable.hpp"
#include "keno/board.hpp"
#include "keno/par_rules.hpp"
#include "keno_par/player.hpp"
#include "keno_par/simulator.hpp"
#include "keno_par/stats.hpp"
#include "keno_par/table.hpp"
#include "runtime/random.hpp"

namespace {

using keno::par::chi_square_sf;
using keno::par::chi_square_uniform;
using keno::par::GameRecord;

constexpr double level = 0.01;  // reject below this p-value

// Reduces one byte of a good generator to the range with `%`, as a careless
// port might: with 80 numbers, 1..16 come 4 times in 256 and the rest 3.
class ModuloBiasedRandom final : public keno::Random {
 public:
  void seed(std::uint64_t seed) override { source_.seed(seed); }
  int uniform(int lo, int hi) override {
    const int byte = source_.uniform(0, 255);
    return lo + byte % (hi - lo + 1);
  }

 private:
  keno::StdRandom source_;
};

// A table on which a player plays `games` whole games of `spots` numbers.
std::vector<GameRecord> play(keno::Random* random, int games, int spots, bool buy,
                             std::uint64_t seed) {
  keno::par::Table table(seed, random, keno::par::Table::fast_save_text());
  table.launch_to_play();
  keno::par::Player player(table, seed + 1);
  std::vector<GameRecord> records;
  for (int g = 0; g < games; ++g)
    records.push_back(player.play(spots, [buy](int, int) { return buy; }));
  return records;
}

// How often each number was drawn, and the p-value of uniformity over 1..80.
double number_frequency_p(const std::vector<GameRecord>& games) {
  std::vector<std::uint64_t> counts(80, 0);
  for (const GameRecord& g : games)
    for (int i = 1; i <= 20; ++i) counts[static_cast<std::size_t>(g.draw[i] - 1)] += 1;
  return chi_square_sf(chi_square_uniform(counts), 79);
}

// How often each number came as ball i, for each of the 20 positions: every
// position on its own must be uniform over 1..80.
double position_p(const std::vector<GameRecord>& games) {
  double stat = 0;
  for (int i = 1; i <= 20; ++i) {
    std::vector<std::uint64_t> counts(80, 0);
    for (const GameRecord& g : games) counts[static_cast<std::size_t>(g.draw[i] - 1)] += 1;
    stat += chi_square_uniform(counts);
  }
  return chi_square_sf(stat, 20 * 79);
}

// The j-th extra ball must be uniform over the 61 - j numbers still undrawn:
// its rank among them (1 = the lowest) is then uniform.
double extra_rank_p(const std::vector<GameRecord>& games) {
  double stat = 0;
  for (int j = 1; j <= 3; ++j) {
    const int left = 61 - j;
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(left), 0);
    for (const GameRecord& g : games) {
      if (!g.bought) continue;
      std::array<bool, 81> taken{};
      for (int i = 1; i <= 20; ++i) taken[static_cast<std::size_t>(g.draw[i])] = true;
      for (int e = 1; e < j; ++e) taken[static_cast<std::size_t>(g.extra[e])] = true;
      int rank = 0;
      for (int number = 1; number <= g.extra[j]; ++number)
        if (!taken[static_cast<std::size_t>(number)]) ++rank;
      counts[static_cast<std::size_t>(rank - 1)] += 1;
    }
    stat += chi_square_uniform(counts);
  }
  return chi_square_sf(stat, 59 + 58 + 57);
}

// Quick picks of ten numbers, their picks in the order quick pick chose them.
std::vector<std::array<int, 10>> quick_picks(keno::Random* random, int picks, std::uint64_t seed) {
  keno::par::Table table(seed, random, keno::par::Table::fast_save_text());
  table.launch_to_play();
  table.touch("BetOne");
  for (int k = 1; k <= 10; ++k) table.touch_cell(k);
  std::vector<std::array<int, 10>> out;
  keno::GameState& s = table.state();
  for (int q = 0; q < picks; ++q) {
    table.touch("QuickPick");
    while (keno::quick_pick_running(table.context())) table.frame();
    std::array<int, 10> pick{};
    for (int i = 0; i < 10; ++i) pick[static_cast<std::size_t>(i)] = s.z[i + 1];
    out.push_back(pick);
  }
  return out;
}

double quick_pick_number_p(const std::vector<std::array<int, 10>>& picks) {
  std::vector<std::uint64_t> counts(80, 0);
  for (const auto& p : picks)
    for (int v : p) counts[static_cast<std::size_t>(v - 1)] += 1;
  return chi_square_sf(chi_square_uniform(counts), 79);
}

double quick_pick_position_p(const std::vector<std::array<int, 10>>& picks) {
  double stat = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    std::vector<std::uint64_t> counts(80, 0);
    for (const auto& p : picks) counts[static_cast<std::size_t>(p[i] - 1)] += 1;
    stat += chi_square_uniform(counts);
  }
  return chi_square_sf(stat, 10 * 79);
}

int hits_among(const GameRecord& g, const int* first, const int* last) {
  int hits = 0;
  for (int k = 1; k <= g.spots; ++k)
    if (std::find(first, last, g.picks[static_cast<std::size_t>(k)]) != last) ++hits;
  return hits;
}

// What the statistics are worth: they tell a good generator from a bad one.
TEST(DrawStatistics, ChiSquareTailMatchesKnownCriticalValues) {
  EXPECT_NEAR(chi_square_sf(6.634897, 1), 0.01, 1e-6);
  EXPECT_NEAR(chi_square_sf(111.144, 79), 0.01, 1e-4);
  EXPECT_NEAR(chi_square_sf(79, 79), 0.478, 0.01);
  EXPECT_NEAR(chi_square_sf(1713.3, 1580), 0.01, 2e-3);
  EXPECT_NEAR(keno::par::two_sided_z(0.01), keno::par::z99, 1e-9);
  EXPECT_NEAR(keno::par::two_sided_z(0.05), 1.959964, 1e-6);
}

// Cells too rare for the test are pooled: one ten-of-ten in 250,000 games
// (expected 0.03) is no evidence against the game.
TEST(DrawStatistics, RareCellsArePooledBeforeTheTest) {
  const std::vector<double> p{0.5, 0.4999999, 0.0000001};
  const auto t = keno::par::pooled_chi_square({125000, 124999, 1}, p);
  EXPECT_EQ(t.degrees_of_freedom, 1);
  EXPECT_NEAR(t.statistic, 0.0, 1e-3);
  EXPECT_GT(t.p, 0.9);
  EXPECT_LT(chi_square_sf(keno::par::chi_square({125000, 124999, 1}, p), 2), level);
  const auto skewed = keno::par::pooled_chi_square({126000, 124000, 0}, p);
  EXPECT_LT(skewed.p, level);
}

TEST(DrawStatistics, TwentyBallsAreUniformOverNumbersAndPositions) {
  const auto games = play(nullptr, 2500, 10, false, 20240601);
  for (const GameRecord& g : games) {
    const std::set<int> distinct(g.draw.begin() + 1, g.draw.end());
    ASSERT_EQ(distinct.size(), 20u);
    ASSERT_GE(*distinct.begin(), 1);
    ASSERT_LE(*distinct.rbegin(), 80);
  }
  EXPECT_GE(number_frequency_p(games), level);
  EXPECT_GE(position_p(games), level);
}

TEST(DrawStatistics, ExtraBallsAreUniformOverTheSixtyNotDrawn) {
  // Five spots open the offer three times in four; every offer is bought.
  const auto games = play(nullptr, 3000, 5, true, 777);
  int bought = 0;
  for (const GameRecord& g : games) {
    if (!g.bought) continue;
    ++bought;
    std::set<int> all(g.draw.begin() + 1, g.draw.end());
    for (int e = 1; e <= 3; ++e) all.insert(g.extra[static_cast<std::size_t>(e)]);
    ASSERT_EQ(all.size(), 23u) << "an extra ball repeats a ball";
  }
  ASSERT_GT(bought, 2000);
  EXPECT_GE(extra_rank_p(games), level);
}

TEST(DrawStatistics, QuickPickIsUniformOverTheEighty) {
  const auto picks = quick_picks(nullptr, 3000, 99);
  for (const auto& p : picks) ASSERT_EQ(std::set<int>(p.begin(), p.end()).size(), 10u);
  EXPECT_GE(quick_pick_number_p(picks), level);
  EXPECT_GE(quick_pick_position_p(picks), level);
}

// The same statistics, fed through the same game by a generator with a
// modulo bias, reject it.
TEST(DrawStatistics, ABiasedGeneratorIsRejected) {
  ModuloBiasedRandom biased;
  const auto games = play(&biased, 2500, 5, true, 5);
  EXPECT_LT(number_frequency_p(games), level);
  EXPECT_LT(position_p(games), level);
  EXPECT_LT(extra_rank_p(games), level);
  const auto picks = quick_picks(&biased, 1000, 6);
  EXPECT_LT(quick_pick_number_p(picks), level);
  EXPECT_LT(quick_pick_position_p(picks), level);
}

// Every game played by touch is paid by the paytable for the numbers it drew,
// with the extra balls counted once bought.
TEST(DrawStatistics, EveryGameIsPaidByThePaytableForItsBalls) {
  for (int spots : {3, 10}) {
    for (bool buy : {false, true}) {
      for (const GameRecord& g : play(nullptr, 300, spots, buy, 31 + spots)) {
        const int main_hits = hits_among(g, g.draw.data() + 1, g.draw.data() + 21);
        const int extra_hits = hits_among(g, g.extra.data() + 1, g.extra.data() + 4);
        ASSERT_EQ(g.main_hits, main_hits);
        ASSERT_EQ(g.offered, keno::Paytable::opens_offer(spots, main_hits));
        ASSERT_EQ(g.bought, g.offered && buy);
        ASSERT_EQ(g.final_hits, main_hits + (g.bought ? extra_hits : 0));
        if (!g.bought) {
          ASSERT_EQ(g.extra, (std::array<int, 4>{}));
        }
        ASSERT_EQ(g.paid, g.bet * keno::Paytable::multiplier(spots, g.final_hits));
      }
    }
  }
}

// The simulator's figures depend on the seed only, not on how many threads
// play the games.
TEST(Simulator, SameSeedSameFiguresWhateverTheThreads) {
  const auto sheets = keno::par::compute_all(keno::par::game_rules());
  keno::par::SimOptions o;
  o.games = 240;
  o.strategy = keno::par::Strategy::Optimal;
  o.seed = 42;
  o.spots = {3, 6, 10};
  o.chunk = 25;
  o.threads = 1;
  const auto one = keno::par::simulate(o, sheets);
  o.threads = 4;
  const auto four = keno::par::simulate(o, sheets);
  ASSERT_EQ(one.tallies.size(), 3u);
  EXPECT_EQ(one.tallies, four.tallies);
  EXPECT_EQ(one.tallies[0].games, 80u);
  o.seed = 43;
  EXPECT_NE(keno::par::simulate(o, sheets).tallies, one.tallies);
}

}  // namespace
