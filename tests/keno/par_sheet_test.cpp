// The par sheet: exact arithmetic, and the game's figures checked against
// closed forms and against an independent ball-by-ball computation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "keno/exact.hpp"
#include "keno/par_rules.hpp"
#include "keno/par_sheet.hpp"
#include "keno_par/report.hpp"  // odds as the tool writes them

namespace {

using keno::par::BigUint;
using keno::par::Rational;
using keno::par::SpotSheet;
using keno::par::Strategy;

// The sheets are computed on the first call and shared by the tests after that, as exact
// arithmetic is costly to repeat. They are ordered by spots: front() is 3 spots and back() is 10.
const std::vector<SpotSheet>& sheets() {
  static const std::vector<SpotSheet> all = keno::par::compute_all(keno::par::game_rules());
  return all;
}

// Reads a decimal number too long for a 64-bit literal, digit by digit: "12" becomes 0 * 10 + 1,
// then 1 * 10 + 2. The text must hold digits alone, as no other character is checked for.
BigUint big(const std::string& digits) {
  BigUint v;
  for (char c : digits) v = v * BigUint(10) + BigUint(static_cast<std::uint64_t>(c - '0'));
  return v;
}

// The two checks, q * b + r == a and r < b, leave just one possible quotient and remainder, so no
// table of answers is needed. The fixed seed repeats the same operands in every run.
TEST(Exact, DivisionRebuildsTheDividendForLargeOperands) {
  std::mt19937_64 rng(11);
  auto random_big = [&](int limbs) {
    BigUint v;
    // Each step shifts the value up by 32 bits and fills the space with the upper half of a random
    // word.
    for (int i = 0; i < limbs; ++i) v = v * BigUint(std::uint64_t{1} << 32) + BigUint(rng() >> 32);
    return v;
  };
  for (int trial = 0; trial < 2000; ++trial) {
    const BigUint a = random_big(1 + static_cast<int>(rng() % 12));
    BigUint b = random_big(1 + static_cast<int>(rng() % 6));
    if (trial % 7 == 0) b = BigUint(0xFFFFFFFFull) * b + BigUint(1);  // top limbs near 2^32
    // A random divisor can come out as zero, for which there is no quotient. A dividend smaller
    // than its divisor stays in: it must give 0 and itself as the remainder.
    if (b.is_zero()) continue;
    const auto [q, r] = BigUint::divmod(a, b);
    ASSERT_EQ(q * b + r, a) << a.to_string() << " / " << b.to_string();
    ASSERT_LT(r, b);
  }
}

TEST(Exact, KnownValues) {
  EXPECT_EQ(keno::par::binomial(80, 20).to_string(), "3535316142212174320");
  EXPECT_EQ(keno::par::binomial(60, 3).to_string(), "34220");
  // Seven cannot be chosen from five, so the count is 0 and not an error.
  EXPECT_EQ(keno::par::binomial(5, 7).to_string(), "0");
  const BigUint p = big("340282366920938463463374607431768211457");  // 2^128 + 1
  EXPECT_EQ((p * p).to_string(),
            "115792089237316195423570985008687907853950549399482440966384333222776666062849");
  // The first number is 400 times the second, so the second is itself the greatest common divisor.
  EXPECT_EQ(keno::par::gcd(big("1000000000000000000000"), big("2500000000000000000")).to_string(),
            "2500000000000000000");
}

TEST(Exact, FractionsStayInLowestTermsWithTheirSign) {
  const Rational third(BigUint(1), BigUint(3));
  EXPECT_EQ((third + third + third), Rational(1));
  EXPECT_EQ((Rational(1) - third * Rational(6)).to_fraction(), "-1");
  // The sign of the divisor moves to the numerator, and 3/12 is reduced.
  EXPECT_EQ((Rational(3) / Rational(-12)).to_fraction(), "-1/4");
  EXPECT_LT(Rational(-1), third);
  EXPECT_LT(-third, Rational(0));
  // A close comparison: multiplied crosswise it is 2 * 998 = 1996 against 665 * 3 = 1995.
  EXPECT_GT(Rational(BigUint(2), BigUint(3)), Rational(BigUint(665), BigUint(998)));
}

TEST(Exact, DecimalsAreRoundedToSignificantDigits) {
  struct Case {
    Rational value;
    int digits;
    const char* text;
  };
  // Digits are counted from the first nonzero one, so leading zeros are free, and places before
  // the point are filled with zeros. In the carrying case 9.9995 rounds up to 10 and loses a
  // decimal, to stay at four digits.
  const Case cases[] = {
      {Rational(BigUint(2), BigUint(3)), 6, "0.666667"},
      {Rational(BigUint(1), BigUint(8)), 3, "0.125"},
      {Rational(BigUint(1), BigUint(8)), 2, "0.13"},          // half up
      {Rational(BigUint(19999), BigUint(2000)), 4, "10.00"},  // 9.9995 carries
      {Rational(2500), 15, "2500.00000000000"},
      {Rational(BigUint(1), BigUint(8911711)), 3, "0.000000112"},
      {-Rational(BigUint(1), BigUint(7)), 4, "-0.1429"},
      {Rational(123456789), 3, "123000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.to_decimal(c.digits), c.text) << c.text;
}

// Every distribution of the sheet adds up to exactly 1.
TEST(ParSheet, ProbabilitiesOfEveryRowAddToExactlyOne) {
  // Eight sheets, for 3 to 10 spots. The loop below would pass without checking anything if the
  // list were empty.
  ASSERT_EQ(sheets().size(), 8u);
  for (const SpotSheet& sh : sheets()) {
    Rational total;
    for (const auto& row : sh.rows) {
      total += row.probability;
      if (!row.offered) continue;
      Rational extra;
      for (const Rational& q : row.extra_hits) extra += q;
      EXPECT_EQ(extra, Rational(1)) << sh.spots << " spots, " << row.hits << " hits";
    }
    EXPECT_EQ(total, Rational(1)) << sh.spots << " spots";
  }
}

// The hits of the draw are hypergeometric: mean s/4 and variance
// s * 1/4 * 3/4 * (80 - s) / 79, exactly.
TEST(ParSheet, HitCountsHaveTheHypergeometricMeanAndVariance) {
  for (const SpotSheet& sh : sheets()) {
    Rational mean, square;
    for (const auto& row : sh.rows) {
      mean += row.probability * Rational(row.hits);
      square += row.probability * Rational(row.hits * row.hits);
    }
    const int s = sh.spots;
    EXPECT_EQ(mean, Rational(BigUint(static_cast<std::uint64_t>(s)), BigUint(4)));
    // The variance as mean square less squared mean. For 3 spots the right side is 3 * 3 * 77 /
    // (16 * 79) = 693/1264; fractions allow an equality test without a tolerance.
    EXPECT_EQ(square - mean * mean,
              Rational(BigUint(static_cast<std::uint64_t>(3 * s * (80 - s))), BigUint(16 * 79)));
  }
}

TEST(ParSheet, KnownFiguresOfTheGame) {
  const SpotSheet& ten = sheets().back();
  // All ten of ten: C(70,10) / C(80,20) = 1 in 8,911,711.18.
  EXPECT_EQ(ten.rows[10].probability,
            Rational(keno::par::binomial(70, 10), keno::par::binomial(80, 20)));
  EXPECT_EQ(keno::par::odds_text(ten.rows[10].probability, 9), "1 in 8911711.18");
  // 3 spots with 2 hits: the one marked number left is among the three extra
  // balls with chance 3/60, for 29 instead of 3.
  const SpotSheet& three = sheets().front();
  // 29 * 3/60 + 3 * 57/60 = 1.45 + 2.85 = 4.3, in units of the bet.
  EXPECT_EQ(three.rows[2].pay_if_bought, Rational(BigUint(43), BigUint(10)));
  // What buying adds after its price of one bet: 4.3 - 1 - 3 = 0.3. A positive gain is what makes
  // the optimal rule buy.
  EXPECT_EQ(three.rows[2].gain_of_buying, Rational(BigUint(3), BigUint(10)));
  EXPECT_TRUE(three.rows[2].optimal_buys);
  // 10 spots with 3 hits pays nothing; one extra hit of the 7 left pays 3.
  EXPECT_TRUE(ten.rows[3].optimal_buys);
  EXPECT_FALSE(ten.rows[4].optimal_buys);
  EXPECT_FALSE(ten.rows[2].offered);
  // With all ten marks hit, an extra ball has nothing left to hit.
  EXPECT_FALSE(ten.rows[10].offered);
}

// Buying exactly where it gains can be no worse than either fixed rule.
TEST(ParSheet, TheOptimalRuleHasTheBestExpectedNet) {
  for (const SpotSheet& sh : sheets()) {
    // Net is compared and not rtp, because rtp divides by the amount staked, which grows with each
    // purchase. A rule can gain more and still return a smaller share.
    const Rational& optimal = sh.figures(Strategy::Optimal).net;
    EXPECT_GE(optimal, sh.figures(Strategy::Declined).net) << sh.spots;
    EXPECT_GE(optimal, sh.figures(Strategy::Bought).net) << sh.spots;
    EXPECT_EQ(sh.figures(Strategy::Declined).rtp, sh.base_rtp);
    EXPECT_TRUE(sh.figures(Strategy::Declined).purchase_rate.is_zero());
  }
}

// An independent computation in double precision: the draw followed ball by
// ball (each ball hits with chance unhit / balls left), then the three extra
// balls the same way, with the strategy decided from the expected pays this
// computation finds itself.
struct BallByBall {
  // Money is in units of one bet. The variance is that of the net result, hit_frequency the chance
  // of any pay, and top_award the chance of a pay equal to that for hitting every spot.
  double rtp, net, variance, hit_frequency, top_award;
  // Indexed by hit count; covers the 20 balls of the main draw without the extra ones.
  std::vector<double> hits;
};

// Returns the chance of each total hit count after the draws, start_hits included. The pool holds
// the balls not yet drawn, among them the spots - start_hits marks still unhit. With 3 spots and
// 80 balls the first ball hits with 3/80, and after a hit the second with 2/79.
std::vector<double> draw_hits(int spots, int pool, int draws, int start_hits) {
  std::vector<double> p(static_cast<std::size_t>(spots) + 1, 0.0);
  p[static_cast<std::size_t>(start_hits)] = 1;
  for (int ball = 0; ball < draws; ++ball) {
    // A separate vector per ball: updating p in place would let the chance just moved to h + 1 be
    // moved again by the same ball.
    std::vector<double> next(p.size(), 0.0);
    const int left = pool - ball;
    for (int h = 0; h <= spots; ++h) {
      const double ph = p[static_cast<std::size_t>(h)];
      if (ph == 0) continue;
      const double hit = static_cast<double>(spots - h) / left;
      next[static_cast<std::size_t>(h)] += ph * (1 - hit);
      // With every spot hit the chance of another is 0, and the test keeps the index inside the
      // vector.
      if (h < spots) next[static_cast<std::size_t>(h) + 1] += ph * hit;
    }
    p = next;
  }
  return p;
}

BallByBall ball_by_ball(int spots, Strategy strategy) {
  // The pays come from the game's own paytable, so this computation is independent in its chances
  // and its decisions, not in the pays.
  auto pay = [&](int h) { return static_cast<double>(keno::Paytable::multiplier(spots, h)); };
  BallByBall r{};
  r.hits = draw_hits(spots, 80, 20, 0);
  double e_pay = 0, e_staked = 0, e_net2 = 0;
  struct O {
    double pay, staked, p;
  };
  std::vector<O> outcomes;
  for (int h = 0; h <= spots; ++h) {
    const double ph = r.hits[static_cast<std::size_t>(h)];
    // After 20 of 80 balls 60 are left, of which three are drawn, starting from the h hits already
    // made.
    const std::vector<double> extra = draw_hits(spots, 60, 3, h);
    double pay_if_bought = 0;
    for (int f = h; f <= spots; ++f) pay_if_bought += extra[static_cast<std::size_t>(f)] * pay(f);
    // The optimal rule buys if the expected pay less the price of one bet beats the pay in hand.
    // The margin of 1e-12 keeps a rounding error from turning a tie into a purchase. Declined
    // matches neither strategy and so does not buy.
    bool buy = keno::Paytable::opens_offer(spots, h) &&
               (strategy == Strategy::Bought ||
                (strategy == Strategy::Optimal && pay_if_bought - 1 > pay(h) + 1e-12));
    if (!buy) {
      outcomes.push_back({pay(h), 1, ph});
      continue;
    }
    for (int f = h; f <= spots; ++f)
      outcomes.push_back({pay(f), 2, ph * extra[static_cast<std::size_t>(f)]});
  }
  const double top = pay(spots);
  for (const O& o : outcomes) {
    e_pay += o.p * o.pay;
    e_staked += o.p * o.staked;
    // Squares of the net result, weighted by chance; taking off the squared mean further down
    // leaves the variance.
    e_net2 += o.p * (o.pay - o.staked) * (o.pay - o.staked);
    if (o.pay > 0) r.hit_frequency += o.p;
    if (o.pay == top) r.top_award += o.p;
  }
  // Expected pay over expected stake, not the average of each game's ratio, so games with a bought
  // draw weigh double in the stake.
  r.rtp = e_pay / e_staked;
  r.net = e_pay - e_staked;
  r.variance = e_net2 - r.net * r.net;
  return r;
}

void expect_close(double expected, const Rational& exact, const std::string& what) {
  const double got = exact.to_double();
  // The tolerance is absolute for values up to 1 and grows with larger ones, such as a variance.
  EXPECT_NEAR(got, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
  // Small chances need a relative check too: for one near 1e-7, an error of 1e-12 would still be
  // one part in 100,000. Zero is left out, as it cannot be divided by.
  if (expected != 0) {
    EXPECT_NEAR(got / expected, 1.0, 1e-10) << what;
  }
}

TEST(ParSheet, AgreesWithABallByBallComputation) {
  for (const SpotSheet& sh : sheets()) {
    for (Strategy st : keno::par::all_strategies) {
      const BallByBall other = ball_by_ball(sh.spots, st);
      const auto& f = sh.figures(st);
      const std::string what =
          std::to_string(sh.spots) + " spots, " + std::string(keno::par::strategy_name(st));
      expect_close(other.rtp, f.rtp, what + " rtp");
      expect_close(other.net, f.net, what + " net");
      expect_close(other.variance, f.variance, what + " variance");
      expect_close(other.hit_frequency, f.hit_frequency, what + " hit frequency");
      expect_close(other.top_award, f.top_award, what + " top award");
      for (const auto& row : sh.rows)
        expect_close(other.hits[static_cast<std::size_t>(row.hits)], row.probability,
                     what + " hits " + std::to_string(row.hits));
    }
  }
}

}  // namespace
