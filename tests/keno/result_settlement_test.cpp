// The game result (its three roads) and settlement: pays, counters, the
// lifetime figures, the save writes and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/paytable.hpp"
#include "support/paying_support.hpp"

namespace {

using keno::test::SaveLog;
using keno::test::Sounds;
using keno::test::Table;

// Plays games to a chosen number of hits through Table and checks what follows: sounds, save
// writes, counters, credit and the objects on screen. Once play_to_result returns, a result has
// taken one of three roads: it waits for the next frame to settle, stands as an offer of the extra
// draw, or is already recorded as a loss. A declined offer joins the first road and settles one
// frame after the touch. The sound and save logs are emptied as they are taken, so the order of
// the take calls and frames decides which step a check is about.
enum class Road { Settle, Offer, PlainLoss };

struct RoadCase {
  int spots, hits;
  Road road;
};

// Test names have to be unique and made of letters, digits and underscores, so {10, 3} becomes
// 10spots3hits. Two cases with the same spots and hits would clash even if their roads differed.
std::string road_name(const ::testing::TestParamInfo<RoadCase>& info) {
  return std::to_string(info.param.spots) + "spots" + std::to_string(info.param.hits) + "hits";
}

class ResultRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ResultRoad, TakesItsRoadOnTheFrameAfterTheDraw) {
  const auto c = GetParam();
  Table t(2, c.spots);
  // The checks up to the switch read the state as this call leaves it; each road's next step
  // belongs to a later frame, so no frame may be run before them.
  t.play_to_result(c.hits);
  auto& s = t.s();
  ASSERT_EQ(s.hit, c.hits);
  EXPECT_TRUE(t.h.exists("Crown"));
  EXPECT_EQ(t.h.position_of("Crown"), (std::pair<double, double>{0, 0}));
  // Still 1 on all three roads, even for a plain loss that is already recorded: the game is closed
  // one frame later.
  EXPECT_EQ(s.ispicking, 1);
  const bool offered = c.road == Road::Offer;
  EXPECT_EQ(t.h.exists("BonusFlash"), offered);
  EXPECT_EQ(t.h.exists("CancelAdditional"), offered);
  EXPECT_EQ(t.h.exists("Additional"), offered);
  EXPECT_EQ(s.waitingbonus, offered ? 1 : 0);
  switch (c.road) {
    case Road::Settle:
      // A full hit is silent and unsaved at this point. The pay and the end of the game both come
      // with the single frame below.
      EXPECT_TRUE(t.h.take_sounds().empty());
      EXPECT_TRUE(t.h.take_save_log().empty());
      EXPECT_EQ(s.paid, 0);
      t.h.frame();
      EXPECT_GT(s.paid, 0);
      EXPECT_EQ(s.ispicking, 0);
      break;
    case Road::Offer:
      EXPECT_EQ(t.h.take_sounds(), Sounds{"ExtraDrawChance"});
      EXPECT_TRUE(t.h.take_save_log().empty());
      // The offer waits for the player, without limit.
      t.h.frame(600);
      EXPECT_EQ(s.ispicking, 1);
      EXPECT_TRUE(t.h.exists("Additional"));
      EXPECT_TRUE(t.h.take_sounds().empty());
      EXPECT_TRUE(t.h.take_save_log().empty());
      EXPECT_EQ(s.losses + s.wins, 0);
      break;
    case Road::PlainLoss:
      EXPECT_EQ(t.h.take_sounds(), Sounds{"Lose"});
      // One opening of the save, made before the game has ended.
      EXPECT_EQ(t.h.take_save_log().size(), 1u);
      EXPECT_EQ(s.losses, 1);
      t.h.frame();  // the cadence ends the game
      EXPECT_EQ(s.ispicking, 0);
      EXPECT_EQ(s.paid, 0);
      break;
  }
}

// The cases sit on the edges between the roads. With 10 spots, 2 hits is a plain loss, 3 to 9 hits
// bring the offer and 10 settles at once; with 6 spots the offer already starts at 2 hits. No hit
// at all is a plain loss, and hitting every spot leaves nothing to offer.
INSTANTIATE_TEST_SUITE_P(
    Results, ResultRoad,
    ::testing::Values(
        RoadCase{3, 0, Road::PlainLoss}, RoadCase{3, 1, Road::Offer}, RoadCase{3, 2, Road::Offer},
        RoadCase{3, 3, Road::Settle}, RoadCase{4, 1, Road::Offer}, RoadCase{4, 3, Road::Offer},
        RoadCase{5, 0, Road::PlainLoss}, RoadCase{5, 4, Road::Offer}, RoadCase{5, 5, Road::Settle},
        RoadCase{6, 1, Road::PlainLoss}, RoadCase{6, 2, Road::Offer}, RoadCase{6, 6, Road::Settle},
        RoadCase{9, 8, Road::Offer}, RoadCase{10, 2, Road::PlainLoss}, RoadCase{10, 3, Road::Offer},
        RoadCase{10, 9, Road::Offer}, RoadCase{10, 10, Road::Settle}),
    road_name);

TEST(Offer, StandsAlongTheTopFromTheTopLeftCornerAndFlashes) {
  Table t(1, 4);
  t.play_to_result(2);
  std::vector<std::string> created;
  // Collects the kinds in the order the world holds them, so the comparison below checks their
  // order and also that each exists just once.
  for (const auto& o : t.h.app().world().objects())
    if (o->alive() &&
        (o->kind() == "BonusFlash" || o->kind() == "CancelAdditional" || o->kind() == "Additional"))
      created.push_back(o->kind());
  EXPECT_EQ(created, (std::vector<std::string>{"BonusFlash", "CancelAdditional", "Additional"}));
  EXPECT_EQ(t.h.position_of("BonusFlash"), (std::pair<double, double>{0, 0}));
  const keno::Rect flash = t.object("BonusFlash").area();
  const keno::Rect cancel = t.object("CancelAdditional").area();
  const keno::Rect buy = t.object("Additional").area();
  // Equality is allowed: the areas may touch but not overlap, reading flash, decline, buy from
  // left to right.
  EXPECT_LE(flash.x2, cancel.x1);
  EXPECT_LE(cancel.x2, buy.x1);
  EXPECT_LT(cancel.y1, flash.y2);  // on the same strip along the top
  EXPECT_LT(buy.y1, flash.y2);
  EXPECT_DOUBLE_EQ(t.object("BonusFlash").anim_speed(), 0.3);
  EXPECT_DOUBLE_EQ(t.object("Additional").anim_speed(), 0.1);
  EXPECT_DOUBLE_EQ(t.object("CancelAdditional").anim_speed(), 0);
  // The speed is in pictures per frame: ten frames at 0.3 come to about 3 and ten at 0.1 to about
  // 1, which are the frames expected below.
  t.h.frame(10);
  EXPECT_EQ(t.h.frame_of("BonusFlash"), 3);
  EXPECT_EQ(t.h.frame_of("Additional"), 1);
}

// The keys of each road, in the order they are written.
const std::vector<std::string> loss_keys = {"fakemoney/losses", "fakemoney/overall",
                                            "fakemoney/zerohits"};
// A win writes the credit because the pay changes it; a loss does not, as the stake left the
// credit at START. The order matters to BestWin, which expects bestwin at index 2.
const std::vector<std::string> win_keys = {"fakemoney/credit", "fakemoney/wins",
                                           "fakemoney/bestwin", "fakemoney/overall"};

// Builds the exact list one settlement or plain loss writes. Games on 3 to 9 spots add one key to
// the common ones, giving 4 for a loss and 5 for a win. With 10 spots a loss comes to 6 keys and a
// win to 13.
std::vector<std::string> keys_of(bool win, int spots) {
  std::vector<std::string> keys = win ? win_keys : loss_keys;
  keys.push_back("stats/ball" + std::to_string(spots));
  if (spots != 10) return keys;
  if (win) {
    keys.push_back("stats/ball10games");
    // All seven hit counters are written on a win, not just the one that rose.
    for (int h = 4; h <= 10; ++h) keys.push_back("stats/ball10h" + std::to_string(h));
  } else {
    // The order differs from a win: here the zero-hit counter comes before the games counter. It
    // is written even when there were hits and it did not rise.
    keys.push_back("stats/ball10h0");
    keys.push_back("stats/ball10games");
  }
  return keys;
}

// Expected counters after one lost game on a table that starts from zero. No hit raises zerohits
// whatever the spots; the two ball10 counters can move only with 10 spots, and ball10h0 only when
// nothing was hit as well.
struct PlainLossCase {
  int spots, hits;
  int zerohits, ball10games, ball10h0;  // rises
};

class PlainLoss : public ::testing::TestWithParam<PlainLossCase> {};

TEST_P(PlainLoss, IsRecordedAtOnceAndSavedInOneOpening) {
  const auto c = GetParam();
  Table t(3, c.spots);
  auto& s = t.s();
  const double credit = s.credit - 3;  // the stake, taken at START
  t.play_to_result(c.hits);
  // A SaveLog has one list of keys per opening of the save, so a single inner list means that
  // everything went out together.
  EXPECT_EQ(t.h.take_save_log(), SaveLog{keys_of(false, c.spots)});
  EXPECT_EQ(s.losses, 1);
  EXPECT_EQ(s.wins, 0);
  EXPECT_EQ(s.zerohits, c.zerohits);
  EXPECT_EQ(s.ball10games, c.ball10games);
  EXPECT_EQ(s.ball10h0, c.ball10h0);
  EXPECT_DOUBLE_EQ(s.overall, -3);
  // The loss of 3 is booked under the number of spots played, and the other seven figures must
  // stay at 0.
  for (int k = 3; k <= 10; ++k) EXPECT_DOUBLE_EQ(s.ball[k], k == c.spots ? -3 : 0) << k;
  EXPECT_DOUBLE_EQ(s.credit, credit);
  EXPECT_EQ(s.paid, 0);
  const std::string file = t.h.save_file_text();
  // The line end is part of the search, so that losses=1 cannot be satisfied by losses=10.
  EXPECT_NE(file.find("losses=1\n"), std::string::npos);
  EXPECT_NE(file.find("ball" + std::to_string(c.spots) + "=-3\n"), std::string::npos);
  t.h.frame();
  EXPECT_EQ(s.ispicking, 0);
  // The session figure gathers pays without taking off the stake, so a lost game leaves it at 0
  // and not at -3.
  EXPECT_DOUBLE_EQ(s.sessionmoney, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Results, PlainLoss,
    ::testing::Values(PlainLossCase{3, 0, 1, 0, 0}, PlainLossCase{7, 0, 1, 0, 0},
                      PlainLossCase{9, 1, 0, 0, 0}, PlainLossCase{10, 0, 1, 1, 1},
                      PlainLossCase{10, 1, 0, 1, 0}, PlainLossCase{10, 2, 0, 1, 0}));

// A multiplier of 0 stands for a loss at settlement, and the test derives everything else from it.
// With a bet of 4, {3, 2, 3} pays 12, so credit goes 500 - 4 + 12 = 508 and overall rises by 8.
struct SettleCase {
  int spots, hits;
  int multiplier;  // the pay in credits per credit bet
  const char* sound;
};

std::string settle_name(const ::testing::TestParamInfo<SettleCase>& info) {
  return std::to_string(info.param.spots) + "spots" + std::to_string(info.param.hits) + "hits";
}

class Settlement : public ::testing::TestWithParam<SettleCase> {};

// Every spot hit is settled by itself; every other result here is offered the
// extra draw and declined.
TEST_P(Settlement, PaysRecordsSavesAndEndsTheGame) {
  const auto c = GetParam();
  constexpr int bet = 4;
  Table t(bet, c.spots, keno::test::dollar_file(500, "bestwin=1\n"));
  auto& s = t.s();
  t.play_to_result(c.hits);
  // Fewer hits than spots means the offer is standing, and nothing settles until it is declined.
  if (c.hits < c.spots) {
    EXPECT_EQ(t.h.take_sounds(), Sounds{"ExtraDrawChance"});
    ASSERT_TRUE(t.h.touch("CancelAdditional"));
    EXPECT_EQ(t.h.take_sounds(), (Sounds{"stop ExtraDrawChance", "MenuSelect"}));
    EXPECT_FALSE(t.h.exists("BonusFlash"));
    EXPECT_FALSE(t.h.exists("Additional"));
    EXPECT_FALSE(t.h.exists("CancelAdditional"));
    EXPECT_EQ(s.waitingbonus, 0);
    EXPECT_EQ(s.ispicking, 1);  // settled on the next frame
  }
  // The sounds and save writes compared below have to be those of the settling frame alone.
  t.drain();
  t.h.frame();
  const bool win = c.multiplier > 0;
  const double pay = bet * c.multiplier;
  EXPECT_EQ(t.h.take_sounds(), Sounds{c.sound});
  EXPECT_EQ(t.h.take_save_log(), SaveLog{keys_of(win, c.spots)});
  // paid counts credits while the figures below it are in dollars. The numbers agree here because
  // one credit is one dollar; the one-cent test tells them apart.
  EXPECT_EQ(s.paid, bet * c.multiplier);
  EXPECT_DOUBLE_EQ(s.credit, 500 - bet + pay);
  EXPECT_EQ(s.wins, win ? 1 : 0);
  EXPECT_EQ(s.losses, win ? 0 : 1);
  EXPECT_EQ(s.zerohits, 0);
  EXPECT_DOUBLE_EQ(s.overall, pay - bet);
  EXPECT_DOUBLE_EQ(s.ball[c.spots], pay - bet);
  // The file starts with a best win of 1. A loss leaves it there, and the smallest pay among the
  // cases, 4 * 1, is already above it.
  EXPECT_DOUBLE_EQ(s.bestwin, std::max(1.0, pay));
  EXPECT_DOUBLE_EQ(s.sessionmoney, pay);
  EXPECT_EQ(s.ball10games, c.spots == 10 ? 1 : 0);
  // With 10 spots and 3 hits the game is counted but none of these counters rises, since that
  // result pays nothing.
  for (int h = 4; h <= 10; ++h)
    EXPECT_EQ(s.ball10h[h], c.spots == 10 && win && h == c.hits ? 1 : 0) << h;
  EXPECT_EQ(s.ball10h0, 0);
  // The end of the game.
  EXPECT_EQ(s.ispicking, 0);
  EXPECT_EQ(s.runthru, 0);
  EXPECT_EQ(s.waitingbonus, 0);
  EXPECT_DOUBLE_EQ(s.credits, std::round(s.credit));
  EXPECT_TRUE(std::all_of(s.z.begin(), s.z.end(), [](int v) { return v == 0; }));
  EXPECT_TRUE(t.h.exists("Crown"));
  EXPECT_FALSE(t.h.exists("BonusFlash"));
  EXPECT_EQ(s.gameover, 1);
  EXPECT_EQ(t.h.frame_of("StartRoll"), 0);
}

// The jackpot sound does not follow the size of the pay: 6 of 6 at 200 has it, while 8 of 9 at 240
// and 9 of 10 at 500 play the ordinary win. A full hit is not enough either, as 3 of 3 and 5 of 5
// show.
INSTANTIATE_TEST_SUITE_P(
    Results, Settlement,
    ::testing::Values(SettleCase{3, 1, 0, "Lose"}, SettleCase{3, 2, 3, "Win"},
                      SettleCase{3, 3, 29, "Win"}, SettleCase{4, 2, 1, "Win"},
                      SettleCase{5, 5, 100, "Win"}, SettleCase{6, 2, 0, "Lose"},
                      SettleCase{6, 6, 200, "WinJackpot"}, SettleCase{8, 3, 1, "Win"},
                      SettleCase{9, 8, 240, "Win"}, SettleCase{10, 3, 0, "Lose"},
                      SettleCase{10, 4, 3, "Win"}, SettleCase{10, 9, 500, "Win"},
                      SettleCase{10, 10, 2500, "WinJackpot"}),
    settle_name);

TEST(Settlement, ABetOfOneCreditAtOneCentPaysInCents) {
  // The save is written out in full to set denom=1, one cent per credit. The bet is then 0.01
  // dollars, and 2 hits on 4 spots pay it back once.
  Table t(1, 4,
          "[prefs]\ndenom=1\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
          "[fakemoney]\ncredit=500\n");
  t.play_to_result(2);
  t.h.touch("CancelAdditional");
  t.h.frame();
  EXPECT_EQ(t.s().paid, 1);
  EXPECT_DOUBLE_EQ(t.s().credit, 500);
  // 500 dollars at one cent per credit make 50000 credits.
  EXPECT_DOUBLE_EQ(t.s().credits, 50000);
  // One cent has no exact binary form, so subtracting and adding it back may leave a tiny
  // remainder.
  EXPECT_NEAR(t.s().overall, 0, 1e-12);
  EXPECT_DOUBLE_EQ(t.s().sessionmoney, 0.01);
  EXPECT_DOUBLE_EQ(t.s().bestwin, 0.01);
}

struct BestCase {
  double before;
  double after;
};

class BestWin : public ::testing::TestWithParam<BestCase> {};

// 4 spots with 3 hits at a bet of 1 dollar pays 12 dollars.
TEST_P(BestWin, ChangesOnlyForAStrictlyGreaterPay) {
  const auto c = GetParam();
  char more[64];
  // 17 significant digits bring a double back unchanged from text, so 11.99 and 12.01 reach the
  // game as the very values compared later.
  std::snprintf(more, sizeof more, "bestwin=%.17g\n", c.before);
  Table t(1, 4, keno::test::dollar_file(500, more));
  t.play_to_result(3);
  t.h.touch("CancelAdditional");
  // Throws away whatever was logged before settlement, so that log[0] below is the settling
  // frame's opening.
  t.h.take_save_log();
  t.h.frame();
  EXPECT_DOUBLE_EQ(t.s().bestwin, c.after);
  const auto log = t.h.take_save_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][2], "fakemoney/bestwin");  // written whether it changed or not
}

INSTANTIATE_TEST_SUITE_P(Pays, BestWin,
                         ::testing::Values(BestCase{0, 12}, BestCase{11.99, 12}, BestCase{12, 12},
                                           BestCase{12.01, 12.01}, BestCase{2500, 2500}));

// 3 hits on 10 spots pay nothing yet are offered, so the loss is recorded when settling, after the
// decline. It counts as a loss and as a 10-spot game, but leaves spincount alone.
TEST(Settlement, AnOfferDeclinedWithoutAPayIsALossOfSettlementNotAPlainLoss) {
  Table t(1, 10, keno::test::dollar_file());
  t.play_to_result(3);
  t.h.touch("CancelAdditional");
  t.h.frame();
  EXPECT_EQ(t.s().losses, 1);
  EXPECT_EQ(t.s().spincount, 0);  // plain losses alone count towards an ad break
  EXPECT_EQ(t.s().ball10games, 1);
  EXPECT_EQ(t.s().ball10h0, 0);
}

TEST(Settlement, ALossWithNoHitCountsTheZeroHitsOnlyThen) {
  // 0 hits is never offered, so only timer 1 records it; after an offer, a
  // loss always has hits.
  Table t(1, 10);
  t.play_to_result(0);
  EXPECT_EQ(t.s().zerohits, 1);
  EXPECT_EQ(t.s().ball10h0, 1);
  // The first loss is recorded but its game is still open; this frame ends it so that a second one
  // can be played.
  t.h.frame();
  t.play_to_result(3);
  t.h.touch("CancelAdditional");
  t.h.frame();
  EXPECT_EQ(t.s().zerohits, 1);
  EXPECT_EQ(t.s().ball10h0, 1);
  EXPECT_EQ(t.s().ball10games, 2);
  EXPECT_EQ(t.s().losses, 2);
}

TEST(Settlement, WithSoundOffTheResultsAreSilent) {
  // One result for each way through: no hit, an offer that is declined, and a full hit.
  for (int hits : {0, 2, 4}) {
    Table t(1, 4);
    t.s().music = 2;
    t.play_to_result(hits);
    if (t.h.exists("CancelAdditional")) t.h.touch("CancelAdditional");
    t.run_to_end();
    // The stop for the offer's sound is still sent with sound off, though the offer's sound, the
    // menu sound and the results are held back.
    EXPECT_EQ(t.h.take_sounds(), hits == 2 ? Sounds{"stop ExtraDrawChance"} : Sounds{}) << hits;
  }
}

}  // namespace
