// The statistics the simulator and the tests of the draw judge by.
#pragma once

#include <cstdint>
#include <vector>

namespace keno::par {

// The two-sided 99 % point of the standard normal distribution.
constexpr double z99 = 2.5758293035489004;

// The z for which a normal variable falls outside [-z, z] with chance alpha.
double two_sided_z(double alpha);

struct Interval {
  double lo = 0, hi = 0;
  bool holds(double v) const { return v >= lo && v <= hi; }
};

// Wilson's score interval for a proportion of k in n (better than the plain
// normal one near 0 and 1, where the rare top awards live).
Interval wilson(std::uint64_t k, std::uint64_t n, double z = z99);

// P(X >= x) for X chi-square distributed with `df` degrees of freedom.
double chi_square_sf(double x, double df);

// Pearson's statistic of observed counts against expected probabilities
// (which add to 1); cells whose probability is 0 are left out.
double chi_square(const std::vector<std::uint64_t>& observed,
                  const std::vector<double>& probabilities);

// Pearson's test with neighbouring cells pooled, from the last cell down,
// until every cell expects at least `min_expected` (the test is not valid for
// rarer cells: the top awards of a sheet expect far less than one).
struct PooledTest {
  double statistic = 0;
  int degrees_of_freedom = 0;  // 0 when everything pooled into one cell
  double p = 1;
};
PooledTest pooled_chi_square(const std::vector<std::uint64_t>& observed,
                             const std::vector<double>& probabilities, double min_expected = 5);

// Against equally likely cells.
double chi_square_uniform(const std::vector<std::uint64_t>& observed);

}  // namespace keno::par
