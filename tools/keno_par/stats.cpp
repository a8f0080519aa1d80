/*
 * Provides confidence intervals and chi-square tests in plain double arithmetic. A pooled test
 * merges rare cells, takes Pearson's statistic of what remains and turns it into a p-value through
 * the incomplete gamma function, computed by whichever of two expansions suits the argument. The
 * functions share no state and can be called in any order.
 */
#include "keno_par/stats.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace keno::par {
namespace {

// Regularised lower and upper incomplete gamma functions, by the series below
// a + 1 and by Lentz's continued fraction above it.
double gamma_p_series(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < 100000; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * 1e-16) break;
  }
  // The factor x^a * e^-x / Gamma(a) is formed from logarithms because its parts can overflow on
  // their own for large a.
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Expects x >= a + 1, which makes the first b at least 2 and the division by it harmless. `h` is
// the running product of the corrections `delta`; replacing a vanishing c or d by `tiny` avoids
// dividing by zero.
double gamma_q_fraction(double a, double x) {
  constexpr double tiny = 1e-300;
  double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < 100000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double two_sided_z(double alpha) {
  if (!(alpha > 0 && alpha < 1)) throw std::domain_error("two_sided_z needs 0 < alpha < 1");
  double lo = 0, hi = 40;
  // Bisection: the tail chance erfc(z / sqrt 2) falls as z grows, so a chance above alpha means
  // mid is too small and becomes the lower end. An alpha of 0.01 leads to about 2.576.
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (std::erfc(mid / std::sqrt(2.0)) > alpha ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Needs k <= n. With no trials the answer is the whole range 0 to 1. For k = 0, n = 100, z = 2,
// centre and half are both about 0.0192, giving 0 to 0.0385.
Interval wilson(std::uint64_t k, std::uint64_t n, double z) {
  if (n == 0) return {0, 1};
  const double nn = static_cast<double>(n);
  const double p = static_cast<double>(k) / nn;
  const double z2 = z * z;
  const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
  const double half = z / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double chi_square_sf(double x, double df) {
  if (df <= 0) throw std::domain_error("chi-square with no degrees of freedom");
  if (x <= 0) return 1;
  const double a = df / 2, y = x / 2;
  // With df = 2, x = 3 gives y = 1.5, below a + 1 = 2, and uses the series; x = 6 gives y = 3 and
  // uses the fraction.
  if (y < a + 1) return 1 - gamma_p_series(a, y);
  return gamma_q_fraction(a, y);
}

double chi_square(const std::vector<std::uint64_t>& observed,
                  const std::vector<double>& probabilities) {
  if (observed.size() != probabilities.size()) throw std::invalid_argument("cell counts differ");
  const double n =
      static_cast<double>(std::accumulate(observed.begin(), observed.end(), std::uint64_t{0}));
  double stat = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    if (probabilities[i] <= 0) continue;
    const double expected = n * probabilities[i];
    const double d = static_cast<double>(observed[i]) - expected;
    stat += d * d / expected;
  }
  return stat;
}

// With 200 observations and probabilities 0.5, 0.3, 0.15, 0.04, 0.01, the last cell expects 2 and
// joins its neighbour to expect 10, leaving four cells and 3 degrees of freedom.
PooledTest pooled_chi_square(const std::vector<std::uint64_t>& observed,
                             const std::vector<double>& probabilities, double min_expected) {
  if (observed.size() != probabilities.size()) throw std::invalid_argument("cell counts differ");
  const double n =
      static_cast<double>(std::accumulate(observed.begin(), observed.end(), std::uint64_t{0}));
  std::vector<std::uint64_t> obs;
  std::vector<double> prob;
  std::uint64_t carry_obs = 0;
  double carry_prob = 0;
  for (std::size_t i = observed.size(); i-- > 0;) {
    carry_obs += observed[i];
    carry_prob += probabilities[i];
    if (n * carry_prob < min_expected) continue;
    obs.push_back(carry_obs);
    prob.push_back(carry_prob);
    carry_obs = 0;
    carry_prob = 0;
  }
  // What is left over at the bottom joins the last cell formed.
  if (carry_prob > 0 || carry_obs > 0) {
    // Nothing reached the minimum, so all counts form one cell and the test returns its default p
    // of 1.
    if (obs.empty()) {
      obs.push_back(0);
      prob.push_back(0);
    }
    obs.back() += carry_obs;
    prob.back() += carry_prob;
  }
  PooledTest t;
  t.degrees_of_freedom = static_cast<int>(obs.size()) - 1;
  if (t.degrees_of_freedom < 1) return t;
  t.statistic = chi_square(obs, prob);
  t.p = chi_square_sf(t.statistic, t.degrees_of_freedom);
  return t;
}

double chi_square_uniform(const std::vector<std::uint64_t>& observed) {
  return chi_square(
      observed, std::vector<double>(observed.size(), 1.0 / static_cast<double>(observed.size())));
}

}  // namespace keno::par
