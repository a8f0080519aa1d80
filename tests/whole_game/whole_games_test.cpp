// Whole games played from the screen alone, as a player would: bet buttons,
// board cells, START, the offer's buttons and the ad break's continue button.
// The money has to balance to the cent over every sequence of games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/paytable.hpp"
#include "support/paying_support.hpp"

namespace {

using keno::Paytable;
using keno::test::cell;
using keno::test::Game;

struct RunCase {
  int denom;
  double credit;  // at launch
  int games;
  unsigned seed;
};

std::string run_name(const ::testing::TestParamInfo<RunCase>& info) {
  return "Denom" + std::to_string(info.param.denom) + "Games" + std::to_string(info.param.games);
}

class WholeGames : public ::testing::TestWithParam<RunCase> {};

TEST_P(WholeGames, PlayedByTouchAloneBalanceToTheCent) {
  const auto c = GetParam();
  char file[256];
  std::snprintf(file, sizeof file,
                "[prefs]\ndenom=%d\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
                "[fakemoney]\ncredit=%.17g\n",
                c.denom, c.credit);
  Game g(file, c.seed, "Ready");
  auto& h = g.h;
  auto& s = g.s();
  h.launch();
  ASSERT_TRUE(h.touch("Play"));
  h.frame();
  ASSERT_EQ(h.screen(), "ClassicRoom");
  const double denom2 = c.denom / 100.0;

  std::mt19937 player(c.seed);
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(1, 100)(player) <= percent;
  };
  std::set<int> marks;
  // What the player has seen happen to the money, in dollars.
  double credit = c.credit, stakes = 0, prices = 0, pays = 0, top_ups = 0;
  int games = 0, bought = 0, ad_breaks = 0;

  auto take = [&](double dollars) {
    if (credit < 50) {
      credit += 500;
      top_ups += 500;
    }
    credit -= dollars;
  };
  auto choose_marks = [&] {
    for (int k : marks) h.touch(cell(k));  // a Hit or Marked cell unmarks
    marks.clear();
    const int spots = std::uniform_int_distribution<int>(3, 10)(player);
    while (static_cast<int>(marks.size()) < spots)
      marks.insert(std::uniform_int_distribution<int>(1, 80)(player));
    for (int k : marks) h.touch(cell(k));
  };

  for (int game = 1; game <= c.games; ++game) {
    const bool first = game == 1;
    if (first || chance(40)) {
      // The bet restart (or the first bet), then perhaps a few steps up.
      h.touch(chance(30) ? "BetMax" : "BetOne");
      for (int i = std::uniform_int_distribution<int>(0, 4)(player); i > 0; --i) h.touch("BetOne");
      choose_marks();
    }
    ASSERT_EQ(s.numberspicked, static_cast<int>(marks.size())) << game;
    const int bet = s.bet;
    const double stake = bet * denom2;
    take(stake);
    stakes += stake;
    ASSERT_TRUE(h.touch("StartRoll"));
    ASSERT_EQ(s.ispicking, 1) << game;
    EXPECT_NEAR(s.credit, credit, 0.005) << game;

    bool done = false;
    for (int step = 0; step < 10 && !done; ++step) {
      ASSERT_GT(
          h.run_until(
              [&] { return s.ispicking == 0 || h.exists("Additional") || h.exists("AdContinue"); },
              5000),
          0)
          << game;
      if (h.exists("Additional")) {
        if (chance(50)) {
          take(stake);
          prices += stake;
          ++bought;
          h.touch("Additional");
          EXPECT_NEAR(s.credit, credit, 0.005) << game;
        } else {
          h.touch("CancelAdditional");
        }
      } else if (h.exists("AdContinue")) {
        ++ad_breaks;
        h.touch("AdContinue");
      } else {
        done = true;
      }
    }
    ASSERT_TRUE(done) << game;
    ++games;

    // What the board shows decides the pay.
    int hits = 0;
    for (int k : marks) hits += s.n[k] == keno::Hit;
    ASSERT_EQ(hits, s.hit) << game;
    const int spots = static_cast<int>(marks.size());
    const int paid = bet * Paytable::multiplier(spots, hits);
    EXPECT_EQ(s.paid, paid) << game;
    credit += paid * denom2;
    pays += paid * denom2;
    ASSERT_NEAR(s.credit, credit, 0.005) << game;
    EXPECT_NEAR(s.credits, std::round(s.credit / denom2), 0.5) << game;
    h.take_sounds();
    h.take_save_log();
  }

  // Balance: the start, less every stake and price, plus every pay and top-up.
  EXPECT_NEAR(s.credit, c.credit - stakes - prices + pays + top_ups, 0.005);
  EXPECT_NEAR(s.overall, pays - stakes - prices, 0.005);
  double spot_total = 0;
  for (int k = 3; k <= 10; ++k) spot_total += s.ball[k];
  EXPECT_NEAR(spot_total, pays - stakes - prices, 0.005);
  EXPECT_NEAR(s.sessionwagered, stakes, 0.005);
  EXPECT_NEAR(s.sessionmoney, pays, 0.005);
  EXPECT_EQ(s.wins + s.losses, games);
  EXPECT_EQ(s.extrachances, bought);
  // The run went through the roads it is meant to test.
  EXPECT_GT(bought, 0);
  EXPECT_GT(s.wins, 0);
  EXPECT_GT(s.losses, 0);
  if (c.credit < 100) {
    EXPECT_GT(top_ups, 0);
  }
  EXPECT_GT(ad_breaks, 0);
  // The file holds what the game holds.
  const std::string text = h.save_file_text();
  EXPECT_NE(text.find("credit=" + keno::format_number(s.credit) + "\n"), std::string::npos);
  EXPECT_NE(text.find("overall=" + keno::format_number(s.overall) + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeGames,
                         ::testing::Values(RunCase{25, 53.5, 60, 7}, RunCase{100, 61, 60, 11},
                                           RunCase{1, 500, 30, 3}, RunCase{5, 12.34, 100, 5}),
                         run_name);

}  // namespace
