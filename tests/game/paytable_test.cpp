// The paytable: its invariants over every row, and the figures the rest of
// the game quotes from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/paytable.hpp"

namespace {

using keno::Paytable;

// Walks each row once from zero hits to all spots hit, so a gap, a negative multiplier or a flat
// step shows up with its spots/hits pair in the failure message.
TEST(Paytable, EveryRowPaysFromItsWinningThresholdUpAndRisesStrictly) {
  for (int s = Paytable::min_spots; s <= Paytable::max_spots; ++s) {
    const int win = Paytable::winning_threshold(s);
    ASSERT_GE(win, 2) << s;  // no result with fewer than two hits pays
    ASSERT_LE(win, s) << s;
    int last = 0;
    for (int h = 0; h <= s; ++h) {
      const int m = Paytable::multiplier(s, h);
      EXPECT_GE(m, 0) << s << "/" << h;
      // Ties the threshold to the table in both directions: with 10 spots and a threshold of 4,
      // hits 0 to 3 must give 0 and hits 4 to 10 must give more than 0.
      EXPECT_EQ(m > 0, h >= win) << s << "/" << h;
      EXPECT_EQ(Paytable::is_win(s, h), m > 0) << s << "/" << h;
      // The threshold itself is skipped because the check above already makes it positive; from
      // there on, each extra hit must beat the multiplier held in last, so two equal neighbours
      // fail.
      if (h > win) {
        EXPECT_GT(m, last) << s << "/" << h;
      }
      last = m;
    }
  }
}

TEST(Paytable, TheOfferOpensFromOneShortOfWinningButNeverWithEverySpotHit) {
  for (int s = Paytable::min_spots; s <= Paytable::max_spots; ++s) {
    EXPECT_EQ(Paytable::offer_threshold(s), Paytable::winning_threshold(s) - 1) << s;
    for (int h = 0; h <= s; ++h) {
      // At h == s this asks about s + 1 hits, which lies past the row and has to count as no win.
      // For 10 spots only h = 3 is one short, so the offer opens for 3 to 9 hits.
      const bool one_short = Paytable::is_win(s, h + 1) && !Paytable::is_win(s, h);
      EXPECT_EQ(Paytable::opens_offer(s, h), (Paytable::is_win(s, h) || one_short) && h < s)
          << s << "/" << h;
    }
    EXPECT_FALSE(Paytable::opens_offer(s, s)) << s;
  }
}

TEST(Paytable, OnlyEverySpotHitOnSixOrMoreSoundsTheJackpot) {
  for (int s = Paytable::min_spots; s <= Paytable::max_spots; ++s)
    for (int h = Paytable::winning_threshold(s); h <= s; ++h)
      EXPECT_EQ(Paytable::win_sound(s, h), s >= 6 && h == s ? "WinJackpot" : "Win")
          << s << "/" << h;
}

TEST(Paytable, SpotCountsAndHitCountsOutsideTheTablePayNothingAndOfferNothing) {
  for (int s : {-1, 0, 1, 2, 11, 80}) {
    for (int h = -1; h <= 11; ++h) {
      EXPECT_EQ(Paytable::multiplier(s, h), 0) << s << "/" << h;
      EXPECT_FALSE(Paytable::is_win(s, h)) << s << "/" << h;
      EXPECT_FALSE(Paytable::opens_offer(s, h)) << s << "/" << h;
    }
  }
  // Rows that do exist are probed just outside both ends, at -1 and s + 1 hits.
  for (int s = Paytable::min_spots; s <= Paytable::max_spots; ++s) {
    EXPECT_EQ(Paytable::multiplier(s, -1), 0);
    EXPECT_EQ(Paytable::multiplier(s, s + 1), 0);
    EXPECT_FALSE(Paytable::opens_offer(s, -1));
  }
}

// Pins the thresholds as literal numbers, since the tests above compare the paytable only with
// itself and would still pass if a whole row shifted. Index s - 3 maps 3 spots to the first entry
// and 10 spots to the last.
TEST(Paytable, ThresholdsBySpotCount) {
  // spots 3..10: winning threshold, offer threshold
  const int win[] = {2, 2, 2, 3, 3, 3, 3, 4};
  const int offer[] = {1, 1, 1, 2, 2, 2, 2, 3};
  for (int s = 3; s <= 10; ++s) {
    EXPECT_EQ(Paytable::winning_threshold(s), win[s - 3]) << s;
    EXPECT_EQ(Paytable::offer_threshold(s), offer[s - 3]) << s;
  }
}

struct PayCase {
  int spots, hits, multiplier;
};

class PaytableFigure : public ::testing::TestWithParam<PayCase> {};

TEST_P(PaytableFigure, PaysTheQuotedMultiplier) {
  const auto c = GetParam();
  EXPECT_EQ(Paytable::multiplier(c.spots, c.hits), c.multiplier);
}

// Figures quoted by the help of the game and by the other rules: the bet back
// at a multiplier of 1, the top of every row, and the ends of the 10-spot row.
INSTANTIATE_TEST_SUITE_P(Quoted, PaytableFigure,
                         ::testing::Values(PayCase{3, 2, 3}, PayCase{3, 3, 29}, PayCase{4, 2, 1},
                                           PayCase{5, 2, 1}, PayCase{8, 3, 1}, PayCase{9, 3, 1},
                                           PayCase{4, 4, 31}, PayCase{5, 5, 100},
                                           PayCase{6, 6, 200}, PayCase{7, 7, 400},
                                           PayCase{8, 8, 800}, PayCase{9, 9, 2000},
                                           PayCase{10, 3, 0}, PayCase{10, 4, 3},
                                           PayCase{10, 9, 500}, PayCase{10, 10, 2500}));

TEST(Paytable, TheLargestPayIsTenSpotsAllHit) {
  // Only rules out a larger pay elsewhere; another row with an equal top would still pass.
  int largest = 0;
  for (int s = 3; s <= 10; ++s)
    for (int h = 0; h <= s; ++h) largest = std::max(largest, Paytable::multiplier(s, h));
  EXPECT_EQ(largest, Paytable::multiplier(10, 10));
}

}  // namespace
