// The paytable's returns built with the game are the par sheet's own: the
// same fractions, and the same doubles the stats screen showed when it worked
// them out with the par sheet's arithmetic.
#include <gtest/gtest.h>

#include "keno/par_returns.hpp"
#include "keno/par_rules.hpp"
#include "keno/par_sheet.hpp"

namespace {

using keno::par::ExactFraction;
using keno::par::Rational;

keno::par::BigUint big(keno::par::Whole v) {
  return keno::par::BigUint(static_cast<std::uint64_t>(v >> 64)) *
             keno::par::BigUint(std::uint64_t{1} << 32) *
             keno::par::BigUint(std::uint64_t{1} << 32) +
         keno::par::BigUint(static_cast<std::uint64_t>(v));
}

void expect_same(const ExactFraction& built, const Rational& exact, const char* what, int spots) {
  EXPECT_EQ(Rational(big(built.num), big(built.den)), exact)
      << what << " return of " << spots << " spots: " << exact.to_fraction();
  EXPECT_EQ(built.value, exact.to_double()) << what << " return of " << spots << " spots";
}

TEST(ParReturns, AreTheParSheetsExactReturnsForEverySpotCount) {
  for (int spots = keno::par::min_spots; spots <= keno::par::max_spots; ++spots) {
    const keno::par::SpotSheet sheet = keno::par::compute_sheet(spots, keno::par::game_rules());
    const keno::par::SpotReturns& built =
        keno::par::paytable_returns[static_cast<std::size_t>(spots)];
    expect_same(built.declined, sheet.figures(keno::par::Strategy::Declined).rtp, "declined",
                spots);
    expect_same(built.best, sheet.figures(keno::par::Strategy::Optimal).rtp, "best", spots);
  }
}

// The table is the compiler's work, not the program's.
static_assert(keno::par::paytable_returns[8].declined.value > 0.8 &&
              keno::par::paytable_returns[8].declined.value < 0.81);

}  // namespace
