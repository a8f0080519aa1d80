/*
 * Works out the return, variance and odds of the game as exact fractions, so nothing is rounded on
 * the way. compute_sheet first builds a row for each hit count, then values the extra draw on the
 * offered rows, and last has each strategy's figures summed over a list of possible endings. Pays
 * and offers come only from the PayRules passed in.
 */
#include "keno/par_sheet.hpp"

#include <algorithm>
#include <stdexcept>

namespace keno::par {

std::string_view strategy_name(Strategy s) {
  switch (s) {
    case Strategy::Declined:
      return "declined";
    case Strategy::Bought:
      return "bought";
    case Strategy::Optimal:
      return "optimal";
  }
  return "?";
}

// Counts the draws with k marked numbers and divides by all draws: 3 hits on 3 spots is C(3,3) *
// C(77,17) / C(80,20) = 57/4108. An impossible k gives 0 through binomial.
Rational hypergeometric(int pool, int marked, int drawn, int k) {
  return Rational(binomial(marked, k) * binomial(pool - marked, drawn - k), binomial(pool, drawn));
}

bool buys(const SpotSheet& sheet, Strategy strategy, int hits) {
  const HitRow& row = sheet.rows.at(static_cast<std::size_t>(hits));
  if (!row.offered) return false;
  switch (strategy) {
    case Strategy::Declined:
      return false;
    case Strategy::Bought:
      return true;
    case Strategy::Optimal:
      return row.optimal_buys;
  }
  return false;
}

namespace {

// One way a game can end: what it pays and what it cost, per credit bet.
struct Outcome {
  int pay;
  int staked;
  Rational probability;
};

// A row that is not bought ends one way, at stake 1. A bought row splits by extra hits at stake 2:
// with one spot unhit, into 19/20 for no further hit and 1/20 for one.
std::vector<Outcome> outcomes(const SpotSheet& sheet, Strategy strategy) {
  std::vector<Outcome> out;
  for (const HitRow& row : sheet.rows) {
    if (!buys(sheet, strategy, row.hits)) {
      out.push_back({row.pay, 1, row.probability});
      continue;
    }
    for (int k = 0; k <= extra_balls; ++k) {
      const Rational& q = row.extra_hits[static_cast<std::size_t>(k)];
      if (q.is_zero()) continue;
      const int hits = std::min(row.hits + k, sheet.spots);
      out.push_back({sheet.rows[static_cast<std::size_t>(hits)].pay, 2, row.probability * q});
    }
  }
  return out;
}

StrategyFigures figures_of(const SpotSheet& sheet, Strategy strategy) {
  StrategyFigures f;
  f.strategy = strategy;
  Rational pay, net_squared, total;
  for (const Outcome& o : outcomes(sheet, strategy)) {
    total += o.probability;
    pay += o.probability * Rational(o.pay);
    f.staked += o.probability * Rational(o.staked);
    const Rational net = Rational(o.pay - o.staked);
    net_squared += o.probability * net * net;
    if (o.pay > 0) f.hit_frequency += o.probability;
    if (o.staked > 1) f.purchase_rate += o.probability;
    if (o.pay == sheet.top_pay) f.top_award += o.probability;
  }
  // Fractions in lowest terms compare exactly, so a lost or doubled ending shows up here without
  // any tolerance.
  if (total != Rational(1)) throw std::logic_error("outcome probabilities do not add to 1");
  // This is a ratio of two averages, not the average of each game's pay over its stake.
  f.rtp = pay / f.staked;
  f.net = pay - f.staked;
  f.variance = net_squared - f.net * f.net;
  return f;
}

}  // namespace

SpotSheet compute_sheet(int spots, const PayRules& rules) {
  if (spots < min_spots || spots > max_spots) throw std::out_of_range("spot count");
  SpotSheet sheet;
  sheet.spots = spots;
  for (int h = 0; h <= spots; ++h) {
    HitRow row;
    row.hits = h;
    row.pay = rules.multiplier(spots, h);
    row.probability = hypergeometric(numbers, spots, balls, h);
    row.offered = rules.opens_offer(spots, h);
    sheet.rows.push_back(std::move(row));
    sheet.top_pay = std::max(sheet.top_pay, rules.multiplier(spots, h));
  }
  for (HitRow& row : sheet.rows) {
    if (!row.offered) continue;
    // The extra balls come from the 60 numbers not drawn, among which lie the
    // spots - h marked numbers that have not been hit yet.
    const int unhit = spots - row.hits;
    for (int k = 0; k <= extra_balls; ++k) {
      Rational& q = row.extra_hits[static_cast<std::size_t>(k)];
      q = hypergeometric(numbers - balls, unhit, extra_balls, k);
      if (q.is_zero()) continue;
      const int hits = std::min(row.hits + k, spots);
      row.pay_if_bought += q * Rational(rules.multiplier(spots, hits));
    }
    row.gain_of_buying = row.pay_if_bought - Rational(1) - Rational(row.pay);
    // A gain of exactly 0 counts as not worth buying.
    row.optimal_buys = row.gain_of_buying > Rational(0);
  }
  for (const HitRow& row : sheet.rows) sheet.base_rtp += row.probability * Rational(row.pay);
  // This must come last: the figures read top_pay, the extra-hit chances and optimal_buys from the
  // finished rows.
  for (Strategy s : all_strategies)
    sheet.strategies[static_cast<std::size_t>(s)] = figures_of(sheet, s);
  return sheet;
}

// The list starts at min_spots, so the sheet for s spots is at index s - 3.
std::vector<SpotSheet> compute_all(const PayRules& rules) {
  std::vector<SpotSheet> all;
  for (int s = min_spots; s <= max_spots; ++s) all.push_back(compute_sheet(s, rules));
  return all;
}

}  // namespace keno::par
