// The game's mathematics, exactly: for each spot count, the chance of every
// hit count of the 20-ball draw, what the extra draw is worth at each offered
// result, and the return, hit frequency, top-award odds and variance of the
// game under each way of treating the offer.
//
// Everything is per credit bet: a game stakes 1, an extra draw costs 1 more.
// The par sheet of keno-par and the stats screen's returns of the paytable
// both come from here.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "keno/exact.hpp"

namespace keno::par {

constexpr int numbers = 80;
constexpr int balls = 20;
constexpr int extra_balls = 3;
constexpr int min_spots = 3;
constexpr int max_spots = 10;

// What the sheet needs to know of a paytable; the tool fills it from the
// game's own table.
struct PayRules {
  std::function<int(int spots, int hits)> multiplier;
  std::function<bool(int spots, int hits)> opens_offer;
};

enum class Strategy { Declined, Bought, Optimal };
constexpr std::array<Strategy, 3> all_strategies{Strategy::Declined, Strategy::Bought,
                                                 Strategy::Optimal};
std::string_view strategy_name(Strategy s);  // "declined", "bought", "optimal"

// One hit count of the 20-ball draw.
struct HitRow {
  int hits = 0;
  int pay = 0;           // multiplier of the draw's result
  Rational probability;  // of exactly this many hits in the 20 balls
  bool offered = false;  // the result opens the extra-draw offer
  // Only when offered: the chance of k extra hits (k = 0..3) in the three
  // extra balls, the expected pay after them, and whether buying is worth it.
  std::array<Rational, extra_balls + 1> extra_hits{};
  Rational pay_if_bought;  // E[multiplier after the extra balls]
  // pay_if_bought - 1 - pay: the expected gain of buying over declining.
  Rational gain_of_buying;
  bool optimal_buys = false;  // gain_of_buying > 0
};

// The game's result per credit bet under one strategy.
struct StrategyFigures {
  Strategy strategy{};
  Rational rtp;            // E[pay] / E[amount staked, extra-draw prices included]
  Rational net;            // E[pay - staked] per game
  Rational variance;       // Var[pay - staked] per game
  Rational hit_frequency;  // P(the game pays anything)
  Rational purchase_rate;  // P(an extra draw is bought)
  Rational staked;         // E[amount staked] per game: 1 + purchase_rate
  Rational top_award;      // P(the game pays the row's largest multiplier)
};

struct SpotSheet {
  int spots = 0;
  std::vector<HitRow> rows;  // hits 0..spots
  int top_pay = 0;           // the largest multiplier of the row (all spots hit)
  // Return of the base game: the extra draw never offered, i.e. E[pay].
  Rational base_rtp;
  std::array<StrategyFigures, 3> strategies;  // declined, bought, optimal
  const StrategyFigures& figures(Strategy s) const {
    return strategies[static_cast<std::size_t>(s)];
  }
};

// P(exactly k of `marked` numbers among `drawn` balls taken from `pool`).
Rational hypergeometric(int pool, int marked, int drawn, int k);

SpotSheet compute_sheet(int spots, const PayRules& rules);
std::vector<SpotSheet> compute_all(const PayRules& rules);

// Does a strategy buy the extra draw at this offered result?
bool buys(const SpotSheet& sheet, Strategy strategy, int hits);

}  // namespace keno::par
