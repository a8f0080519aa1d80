// The extra draw: buying and declining the offer, the three extra balls, the
// counters of extra draws, and the slots that show the balls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "runtime/fonts.hpp"
#include "support/paying_support.hpp"

namespace {

using keno::test::cell;
using keno::test::SaveLog;
using keno::test::Sounds;
using keno::test::Table;

const SaveLog buy_log = {{"fakemoney/credit", "fakemoney/overall", "fakemoney/extrachances"}};

// Queues the three extra balls: `true` takes the next unhit mark, `false` the
// next number of 61 .. 80, which the main draw never draws.
void queue_extra(Table& t, std::initializer_list<bool> hits) {
  int next_mark = t.s().hit + 1;
  int next_miss = 61;
  for (bool hit : hits) t.h.queue_random({hit ? next_mark++ : next_miss++});
}

// Runs until extra ball i (1..3) is drawn; frames run.
int until_extra_ball(Table& t, int i) {
  return t.h.run_until([&] { return t.s().z[20 + i] != 0; }, 500);
}

TEST(ExtraDraw, BuyingTakesThePriceOnceAndSaves) {
  Table t(5, 4);
  auto& s = t.s();
  t.play_to_result(2);
  t.drain();
  t.h.touch("Additional");
  EXPECT_EQ(t.h.take_sounds(), (Sounds{"stop ExtraDrawChance", "MenuSelect"}));
  EXPECT_EQ(t.h.take_save_log(), buy_log);
  EXPECT_FALSE(t.h.exists("Additional"));
  EXPECT_FALSE(t.h.exists("CancelAdditional"));
  EXPECT_TRUE(t.h.exists("BonusFlash"));
  EXPECT_EQ(s.waitingbonus, 1);
  EXPECT_EQ(s.marked, 20);
  EXPECT_DOUBLE_EQ(s.credit, 490);
  EXPECT_DOUBLE_EQ(s.credits, 490);
  EXPECT_DOUBLE_EQ(s.overall, -5);
  EXPECT_DOUBLE_EQ(s.session, 10);
  EXPECT_DOUBLE_EQ(s.sessionwagered, 5);  // the price is not a wager of the session
  EXPECT_EQ(s.extrachances, 1);
  EXPECT_NE(t.h.save_file_text().find("extrachances=1\n"), std::string::npos);
  EXPECT_EQ(s.ispicking, 1);
}

struct TopUpCase {
  double file_credit;  // before START, which takes 10
  double after_buy;    // after BUY, which takes 10 more
};

class BuyTopUp : public ::testing::TestWithParam<TopUpCase> {};

TEST_P(BuyTopUp, AddsFiveHundredFirstWhenTheBalanceIsBelowFifty) {
  const auto c = GetParam();
  Table t(10, 3, keno::test::dollar_file(c.file_credit));
  t.play_to_result(1);
  t.h.touch("Additional");
  EXPECT_DOUBLE_EQ(t.s().credit, c.after_buy);
  EXPECT_DOUBLE_EQ(t.s().credits, std::round(c.after_buy));
  EXPECT_NE(t.h.save_file_text().find("credit=" + keno::format_number(c.after_buy) + "\n"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(t.s().overall, -10);  // a top-up is no result
}

INSTANTIATE_TEST_SUITE_P(Balances, BuyTopUp,
                         ::testing::Values(TopUpCase{60, 40}, TopUpCase{59.99, 539.99},
                                           TopUpCase{55, 535}, TopUpCase{30, 510}));

TEST(ExtraDraw, BallsComeOnTheFrameAfterBuyThenNinetenthsOfASecondApart) {
  Table t(1, 4);
  auto& s = t.s();
  t.play_to_result(1);  // one short of winning
  // 41 repeats the draw and 61 the first extra ball: each costs a frame.
  t.h.queue_random({41, 61, 61, 2, 1, 62});
  t.h.touch("Additional");
  t.drain();
  EXPECT_EQ(until_extra_ball(t, 1), 2);
  EXPECT_EQ(s.z[21], 61);
  EXPECT_EQ(s.extraballnumber1, 61);
  EXPECT_EQ(s.n[61], keno::Drawn);
  EXPECT_EQ(t.h.take_sounds(), Sounds{"Dong"});
  EXPECT_EQ(until_extra_ball(t, 2), 55);
  EXPECT_EQ(s.z[22], 2);
  EXPECT_EQ(s.extraballnumber2, 2);
  EXPECT_EQ(s.n[2], keno::Hit);
  EXPECT_EQ(s.hit, 2);
  EXPECT_EQ(t.h.take_sounds(), Sounds{"Ding"});
  EXPECT_EQ(until_extra_ball(t, 3), 55);
  EXPECT_EQ(s.z[23], 62);
  EXPECT_EQ(s.extraballnumber3, 62);
  EXPECT_EQ(t.h.take_sounds(), Sounds{"Dong"});
  // Settlement on the frame after the tick that follows the third ball, with
  // no second offer although 2 hits of 4 would open one.
  EXPECT_EQ(t.h.run_until([&] { return s.ispicking == 0; }, 500), 55);
  EXPECT_FALSE(t.h.exists("Additional"));
  EXPECT_FALSE(t.h.exists("CancelAdditional"));
  EXPECT_EQ(t.h.take_sounds(), Sounds{"Win"});
  EXPECT_EQ(s.paid, 1);
  EXPECT_EQ(s.marked, 0);
  EXPECT_EQ(s.gameover, 1);
  // The extra balls appear on the board and in the slots, never in the tube.
  EXPECT_EQ(t.h.count("Bs"), 20);
  EXPECT_FALSE(t.h.exists("Bs61"));
  EXPECT_EQ(s.falldown, 20);
}

TEST(ExtraDraw, ExtraBallsNeverRepeatTheDrawNorEachOther) {
  Table t(1, 10, keno::test::dollar_file());
  t.play_to_result(3);
  t.h.touch("Additional");
  t.h.run_until([&] { return t.s().ispicking == 0; }, 1000);  // the seeded source draws
  // The end of the game empties the list, so look at what stayed on show.
  const int e1 = t.s().extraballnumber1, e2 = t.s().extraballnumber2, e3 = t.s().extraballnumber3;
  EXPECT_TRUE(e1 != e2 && e2 != e3 && e1 != e3);
  for (int e : {e1, e2, e3}) {
    EXPECT_TRUE(e < 41 || e > 57) << e;  // not a ball of the draw (1..3, 41..57)
    EXPECT_TRUE(e > 3) << e;
    EXPECT_GE(e, 1);
    EXPECT_LE(e, 80);
  }
  int lit = 0;
  for (int k = 1; k <= 80; ++k) lit += t.s().n[k] == keno::Hit || t.s().n[k] == keno::Drawn;
  EXPECT_EQ(lit, 23);
}

TEST(ExtraDraw, EveryRepeatOfAnEarlierBallIsRejected) {
  // Candidates: every ball of the draw, then the first extra ball again.
  Table t(1, 3);
  t.play_to_result(1);
  t.h.queue_random({70});
  t.h.touch("Additional");
  t.h.frame();
  ASSERT_EQ(t.s().z[21], 70);
  for (int k : {1, 41, 50, 59, 70}) t.h.queue_random({k});
  t.h.queue_random({71});
  EXPECT_EQ(until_extra_ball(t, 2), 54 + 5);
  EXPECT_EQ(t.s().z[22], 71);
}

struct ExtraWinsCase {
  std::vector<bool> hits;
  int extrawins;
  Sounds sounds;
  SaveLog writes;  // of the three balls
};

class ExtraWins : public ::testing::TestWithParam<ExtraWinsCase> {};

TEST_P(ExtraWins, RiseAtMostOncePerExtraDrawOnItsFirstHit) {
  const auto c = GetParam();
  Table t(1, 10);
  t.play_to_result(3);
  t.h.touch("Additional");
  t.drain();
  int next_mark = 4, next_miss = 61;
  for (bool hit : c.hits) t.h.queue_random({hit ? next_mark++ : next_miss++});
  for (int i = 1; i <= 3; ++i) until_extra_ball(t, i);
  EXPECT_EQ(t.h.take_sounds(), c.sounds);
  EXPECT_EQ(t.h.take_save_log(), c.writes);
  EXPECT_EQ(t.s().extrawins, c.extrawins);
  EXPECT_EQ(t.s().hitanextra, c.extrawins);
}

const SaveLog extrawins_log = {{"fakemoney/extrawins"}};

INSTANTIATE_TEST_SUITE_P(
    Balls, ExtraWins,
    ::testing::Values(
        ExtraWinsCase{{false, false, false}, 0, {"Dong", "Dong", "Dong"}, {}},
        ExtraWinsCase{{true, true, true}, 1, {"Ding", "Ding", "Ding"}, extrawins_log},
        ExtraWinsCase{{false, true, true}, 1, {"Dong", "Ding", "Ding"}, extrawins_log},
        ExtraWinsCase{{false, false, true}, 1, {"Dong", "Dong", "Ding"}, extrawins_log}));

TEST(ExtraWins, CountAgainInTheNextExtraDraw) {
  Table t(1, 4);
  for (int game = 1; game <= 2; ++game) {
    t.play_to_result(1);
    t.h.touch("Additional");
    queue_extra(t, {true, true, false});
    t.run_to_end();
    EXPECT_EQ(t.s().extrawins, game);
    EXPECT_EQ(t.s().extrachances, game);
  }
}

struct BoughtCase {
  int spots, hits;
  std::vector<bool> extra;
  int multiplier;  // of the final hit count
  const char* sound;
};

class BoughtSettlement : public ::testing::TestWithParam<BoughtCase> {};

// B is 2 dollars. The price reaches credit and overall at BUY and the spot
// statistic at settlement: P - B on overall at settlement, P - 2B on the spot.
TEST_P(BoughtSettlement, ChargesThePriceToEachFigureExactlyOnce) {
  const auto c = GetParam();
  constexpr double B = 2;
  Table t(2, c.spots);
  auto& s = t.s();
  t.play_to_result(c.hits);
  t.h.touch("Additional");
  EXPECT_DOUBLE_EQ(s.credit, 500 - 2 * B);
  EXPECT_DOUBLE_EQ(s.overall, -B);
  int next_mark = c.hits + 1, next_miss = 61;
  for (bool hit : c.extra) t.h.queue_random({hit ? next_mark++ : next_miss++});
  for (int i = 1; i <= 3; ++i) until_extra_ball(t, i);
  t.drain();
  ASSERT_GT(t.run_to_end(), 0);
  const double P = B * c.multiplier;
  EXPECT_EQ(t.h.take_sounds(), Sounds{c.sound});
  EXPECT_EQ(s.paid, 2 * c.multiplier);
  EXPECT_DOUBLE_EQ(s.credit, 500 - 2 * B + P);
  EXPECT_DOUBLE_EQ(s.overall, P - 2 * B);
  EXPECT_DOUBLE_EQ(s.ball[c.spots], P - 2 * B);
  EXPECT_DOUBLE_EQ(s.sessionmoney, P);
  EXPECT_EQ(s.wins, c.multiplier > 0 ? 1 : 0);
  EXPECT_EQ(s.losses, c.multiplier > 0 ? 0 : 1);
  EXPECT_EQ(s.waitingbonus, 0);
  EXPECT_FALSE(t.h.exists("BonusFlash"));
  if (c.spots == 10 && c.multiplier > 0) {
    EXPECT_EQ(s.ball10h[s.hit], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Results, BoughtSettlement,
                         ::testing::Values(
                             // One short, three misses: a loss with Lose.
                             BoughtCase{4, 1, {false, false, false}, 0, "Lose"},
                             BoughtCase{10, 3, {false, false, false}, 0, "Lose"},
                             // A win that stays as it was, and wins that grow.
                             BoughtCase{4, 2, {false, false, false}, 1, "Win"},
                             BoughtCase{4, 2, {false, true, false}, 12, "Win"},
                             BoughtCase{3, 2, {true, false, false}, 29, "Win"},
                             BoughtCase{6, 5, {false, false, true}, 200, "WinJackpot"},
                             BoughtCase{10, 3, {true, true, true}, 8, "Win"},
                             BoughtCase{10, 7, {true, true, true}, 2500, "WinJackpot"}));

TEST(ExtraDraw, DecliningChargesNoPrice) {
  Table t(2, 4);
  t.play_to_result(1);
  t.h.touch("CancelAdditional");
  t.h.frame();
  EXPECT_DOUBLE_EQ(t.s().ball[4], -2);
  EXPECT_DOUBLE_EQ(t.s().overall, -2);
  EXPECT_DOUBLE_EQ(t.s().credit, 498);
  EXPECT_EQ(t.s().extrachances, 0);
}

struct StopCase {
  const char* button;
  int music;
  Sounds at_result, at_touch;
};

class OfferSound : public ::testing::TestWithParam<StopCase> {};

TEST_P(OfferSound, BothButtonsStopItWhateverTheSoundSetting) {
  const auto c = GetParam();
  Table t(1, 4);
  t.s().music = c.music;
  t.play_to_result(2);
  EXPECT_EQ(t.h.take_sounds(), c.at_result);
  t.h.touch(c.button);
  EXPECT_EQ(t.h.take_sounds(), c.at_touch);
  // Each button takes both away, so neither can act twice.
  EXPECT_FALSE(t.h.exists("Additional"));
  EXPECT_FALSE(t.h.exists("CancelAdditional"));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, OfferSound,
    ::testing::Values(
        StopCase{"Additional", 1, {"ExtraDrawChance"}, {"stop ExtraDrawChance", "MenuSelect"}},
        StopCase{"Additional", 2, {}, {"stop ExtraDrawChance"}},
        StopCase{
            "CancelAdditional", 1, {"ExtraDrawChance"}, {"stop ExtraDrawChance", "MenuSelect"}},
        StopCase{"CancelAdditional", 2, {}, {"stop ExtraDrawChance"}}));

// Records the order of what one object draws.
struct OrderCanvas final : keno::Canvas {
  std::vector<std::string> ops;
  std::vector<keno::TextDraw> texts;
  void image(int, int frame, double x, double y, double, double) override {
    ops.push_back("image " + std::to_string(frame) + " " + std::to_string(int(x)) + "," +
                  std::to_string(int(y)));
  }
  void text(const keno::TextDraw& text) override {
    ops.push_back("text " + text.text);
    texts.push_back(text);
  }
  void rect(const keno::RectDraw&) override {}
};

TEST(ExtraBallSlots, ShowTheirNumbersInBlackCentredInTheBadgeFont) {
  Table t(1, 4);
  auto& world = t.h.app().world();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.h.frame_of("ExtraBall" + std::to_string(k)), 0);
  const double x1 = t.h.position_of("ExtraBall1").first;
  const double x2 = t.h.position_of("ExtraBall2").first;
  const double x3 = t.h.position_of("ExtraBall3").first;
  EXPECT_LT(x1, x2);
  EXPECT_LT(x2, x3);
  t.play_to_result(1);
  t.h.queue_random({61, 2, 62});
  t.h.touch("Additional");
  t.h.frame();
  EXPECT_EQ(t.h.frame_of("ExtraBall1"), 1);
  EXPECT_EQ(t.h.frame_of("ExtraBall2"), 0);
  OrderCanvas canvas;
  keno::Object& slot = *world.find("ExtraBall1");
  slot.on_draw(t.h.app().context(), canvas);
  const auto [sx, sy] = t.h.position_of("ExtraBall1");
  // The slot, then the ball in it in the colour of the sixties (frame 6, as
  // the tube's balls 61 to 70 wear), then its number on it.
  EXPECT_EQ(canvas.ops,
            (std::vector<std::string>{
                "image 1 " + std::to_string(int(sx)) + "," + std::to_string(int(sy)),
                "image 6 " + std::to_string(int(sx) + 4) + "," + std::to_string(int(sy) + 4),
                "text 61"}));
  const keno::TextDraw& text = canvas.texts.at(0);
  const keno::Rect box = slot.area();
  EXPECT_EQ(text.font, 1);  // the denomination badge's font
  EXPECT_EQ(text.colour, 0x000000u);
  EXPECT_EQ(text.align, keno::Align::Centre);
  EXPECT_DOUBLE_EQ(text.x, (box.x1 + box.x2) / 2);
  EXPECT_DOUBLE_EQ(text.y + keno::find_font(1)->line_height / 2.0, (box.y1 + box.y2) / 2);
  // An empty slot draws its image alone.
  OrderCanvas empty;
  world.find("ExtraBall3")->on_draw(t.h.app().context(), empty);
  EXPECT_EQ(empty.ops.size(), 1u);
  // Every frame the game draws the shown numbers.
  int shown = 0;
  for (const auto& d : t.h.texts()) shown += d.text == "61" && d.colour == 0;
  EXPECT_EQ(shown, 1);
  // The slots keep standing still on their frame.
  t.h.frame(30);
  EXPECT_EQ(t.h.frame_of("ExtraBall1"), 1);
  EXPECT_EQ(t.h.frame_of("ExtraBall3"), 0);
}

TEST(ExtraBallSlots, KeepTheirNumbersThroughQuickPickAndEraseUntilTheNextStart) {
  Table t(1, 4);
  auto& s = t.s();
  t.play_to_result(1);
  t.h.queue_random({61, 62, 63});
  t.h.touch("Additional");
  t.run_to_end();
  EXPECT_EQ(s.extraballnumber1, 61);
  EXPECT_EQ(s.extraballnumber3, 63);
  t.h.touch("BetOne");  // bet restart: the board unlocks
  t.h.queue_random({20, 21, 22, 23});
  t.h.touch("QuickPick");
  t.h.frame(6);
  EXPECT_EQ(t.h.frame_of("ExtraBall2"), 1);
  t.h.touch("Erase");
  EXPECT_EQ(t.h.frame_of("ExtraBall2"), 1);
  for (int k = 1; k <= 3; ++k) t.h.touch(cell(k));
  t.h.touch("StartRoll");
  EXPECT_EQ(s.extraballnumber1 + s.extraballnumber2 + s.extraballnumber3 + s.hitanextra, 0);
  t.h.frame();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.h.frame_of("ExtraBall" + std::to_string(k)), 0);
}

TEST(ExtraDraw, LeavingDuringTheExtraDrawAbandonsTheGame) {
  Table t(2, 4);
  auto& s = t.s();
  t.play_to_result(1);
  t.h.queue_random({2, 3, 4});  // would win big
  t.h.touch("Additional");
  until_extra_ball(t, 2);
  t.drain();
  t.h.back_key();
  t.h.frame(200);
  EXPECT_EQ(t.h.screen(), "GameStart");
  EXPECT_TRUE(t.h.take_save_log().empty());
  EXPECT_EQ(s.wins + s.losses, 0);
  EXPECT_DOUBLE_EQ(s.credit, 496);  // stake and price stay spent
  EXPECT_DOUBLE_EQ(s.overall, -2);
  t.h.touch("Play");
  t.h.frame();
  EXPECT_EQ(s.waitingbonus, 0);
  EXPECT_EQ(s.extraballnumber1 + s.extraballnumber2 + s.extraballnumber3 + s.hitanextra, 0);
  EXPECT_FALSE(t.h.exists("BonusFlash"));
}

}  // namespace
