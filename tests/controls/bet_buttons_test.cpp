// BET ONE and BET MAX: looks, touches and the bet restart after a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_break.hpp"
#include "support/paying_support.hpp"

namespace {

using keno::test::cell;
using keno::test::Sounds;
using keno::test::Table;

// Plays the two bet buttons on a simulated table and checks bet, sounds and look after each touch.
// Outside a game a touch raises the bet up to 10, and at 10 the buttons show frame 1 and refuse.
// During the draw and the extra-ball offer both refuse. After a finished game the first accepted
// touch instead starts a new bet and unlocks the board, but only once the game has been paid. The
// sound log is emptied before most silence checks, so that earlier steps cannot colour them.
struct RaiseCase {
  const char* button;
  int before, after;
  // False only for the cases that start at 10, where the bet stays put and no sound may play.
  bool accepted;
};

class BetRaise : public ::testing::TestWithParam<RaiseCase> {};

TEST_P(BetRaise, SetsTheBetOutsideAGame) {
  const auto c = GetParam();
  Table t(c.before);
  t.h.touch(c.button);
  EXPECT_EQ(t.s().bet, c.after);
  EXPECT_EQ(t.h.take_sounds(), c.accepted ? Sounds{"MenuSelect"} : Sounds{});
  EXPECT_EQ(t.s().runthru, 0);
  // The look follows the resulting bet, not the touch: 9 to 10 gives frame 1 on both buttons, 4 to
  // 5 leaves frame 0.
  const int look = c.after == 10 ? 1 : 0;
  EXPECT_EQ(t.h.frame_of("BetOne"), look);
  EXPECT_EQ(t.h.frame_of("BetMax"), look);
  EXPECT_TRUE(t.h.take_save_log().empty());  // the bet is never saved
}

INSTANTIATE_TEST_SUITE_P(
    Bets, BetRaise,
    ::testing::Values(RaiseCase{"BetOne", 0, 1, true}, RaiseCase{"BetMax", 0, 10, true},
                      RaiseCase{"BetOne", 4, 5, true}, RaiseCase{"BetOne", 9, 10, true},
                      RaiseCase{"BetMax", 3, 10, true}, RaiseCase{"BetOne", 10, 10, false},
                      RaiseCase{"BetMax", 10, 10, false}));

TEST(BetButtons, BetOneStepsUpToTenAndStops) {
  Table t(0);
  // Twelve touches from 0 give ten steps and two refusals, so exactly ten sounds are expected.
  for (int i = 0; i < 12; ++i) t.h.touch("BetOne");
  EXPECT_EQ(t.s().bet, 10);
  EXPECT_EQ(t.h.take_sounds(), Sounds(10, "MenuSelect"));
}

TEST(BetButtons, WithSoundOffAnAcceptedTouchIsSilent) {
  Table t(0);
  t.s().music = 2;
  t.h.touch("BetOne");
  t.h.touch("BetMax");
  EXPECT_EQ(t.s().bet, 10);
  EXPECT_TRUE(t.h.take_sounds().empty());
}

TEST(BetButtons, RefuseAndLookDisabledThroughTheDrawAndTheOffer) {
  Table t(3, 4);
  t.queue_draw(2);
  t.h.touch("StartRoll");
  t.h.frame(20);
  // The draw makes sounds of its own, so they are dropped here and the silence check below covers
  // only the refused touches.
  t.drain();
  for (const char* b : {"BetOne", "BetMax"}) {
    EXPECT_EQ(t.h.frame_of(b), 1) << b;
    t.h.touch(b);
  }
  EXPECT_EQ(t.s().bet, 3);
  EXPECT_TRUE(t.h.take_sounds().empty());
  t.h.run_until([&] { return t.h.exists("Additional"); }, 1000);
  t.drain();
  for (const char* b : {"BetOne", "BetMax"}) {
    EXPECT_EQ(t.h.frame_of(b), 1) << b;
    t.h.touch(b);
  }
  EXPECT_EQ(t.s().bet, 3);
  EXPECT_TRUE(t.h.take_sounds().empty());
  t.h.touch("Additional");
  t.h.frame(60);
  EXPECT_EQ(t.h.frame_of("BetOne"), 1);  // the extra draw runs
  t.run_to_end();
  EXPECT_EQ(t.h.frame_of("BetOne"), 0);
  EXPECT_EQ(t.h.frame_of("BetMax"), 0);
}

struct RestartCase {
  const char* button;
  int bet_before, bet_after;
};

// Each case plays a whole losing game on three spots before the button is touched.
class BetRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(BetRestart, TheFirstTouchAfterAGameStartsANewBetAndUnlocksTheBoard) {
  const auto c = GetParam();
  Table t(c.bet_before, 3);
  t.play_to_result(0);
  t.run_to_end();
  auto& s = t.s();
  ASSERT_EQ(s.gameover, 1);
  // After the game both look enabled, even at a bet of 10.
  EXPECT_EQ(t.h.frame_of("BetOne"), 0);
  EXPECT_EQ(t.h.frame_of("BetMax"), 0);
  t.drain();
  // Cell 50 is tried before and after the bet touch: the count stays at 3, then reaches 4, which
  // shows that the bet touch is what unlocks the board.
  t.h.touch(cell(50));  // locked
  EXPECT_EQ(s.numberspicked, 3);
  t.h.touch(c.button);
  EXPECT_EQ(t.h.take_sounds(), Sounds{"MenuSelect"});
  // BET ONE restarts from nothing, so a bet of 10 or of 4 becomes 1, while BET MAX gives 10 from
  // either start.
  EXPECT_EQ(s.bet, c.bet_after);
  EXPECT_EQ(s.runthru, 1);
  EXPECT_EQ(s.gameover, 0);
  EXPECT_TRUE(t.h.exists("Crown"));  // the marker stays until START, erase or quick pick
  EXPECT_EQ(t.h.frame_of("BetOne"), c.bet_after == 10 ? 1 : 0);
  t.h.touch(cell(50));
  EXPECT_EQ(s.numberspicked, 4);
  // A second touch is no restart.
  t.h.touch("BetOne");
  // After a restart at 1 the next BET ONE gives 2. After BET MAX the bet is already 10 and the
  // touch is refused.
  EXPECT_EQ(s.bet, c.bet_after == 10 ? 10 : c.bet_after + 1);
}

INSTANTIATE_TEST_SUITE_P(Bets, BetRestart,
                         ::testing::Values(RestartCase{"BetOne", 10, 1},
                                           RestartCase{"BetOne", 4, 1},
                                           RestartCase{"BetMax", 10, 10},
                                           RestartCase{"BetMax", 1, 10}));

TEST(BetButtons, WithoutABetTouchTheNextStartStakesTheLastBetOnTheSamePicks) {
  Table t(3, 3);
  t.play_to_result(0);
  t.run_to_end();
  // Read after the lost game, so the drop of 3 at START is the second stake alone.
  const double credit = t.s().credit;
  t.h.touch("StartRoll");
  EXPECT_EQ(t.s().ispicking, 1);
  EXPECT_DOUBLE_EQ(t.s().credit, credit - 3);
  EXPECT_EQ(t.s().numberspicked, 3);
  EXPECT_EQ(t.s().n[1], keno::Marked);
}

TEST(BetButtons, TheRestartConditionHoldsFromTheMarkerOnThePlainLossRoad) {
  Table t(2, 3);
  t.play_to_result(0);
  // The game still counts as in progress here, yet both buttons already look enabled, so the look
  // cannot rest on this flag alone.
  EXPECT_EQ(t.s().ispicking, 1);
  EXPECT_EQ(t.h.frame_of("BetOne"), 0);
  EXPECT_EQ(t.h.frame_of("BetMax"), 0);
}

TEST(BetButtons, RefuseWhileTheAdOverlayIsShownWhateverTheirLook) {
  Table t(0);
  t.h.app().world().create<keno::AdTransparent>();
  t.h.frame();
  EXPECT_EQ(t.h.frame_of("BetOne"), 0);
  t.h.touch("BetOne");
  t.h.touch("BetMax");
  EXPECT_EQ(t.s().bet, 0);
  EXPECT_TRUE(t.h.take_sounds().empty());

  // The same refusal on the restart path: with the overlay up, a finished game keeps its bet of 5
  // and stays over.
  Table after(5, 3);
  after.play_to_result(0);
  after.run_to_end();
  after.h.app().world().create<keno::AdTransparent>();
  after.drain();
  after.h.touch("BetOne");
  after.h.touch("BetMax");
  EXPECT_EQ(after.s().bet, 5);
  EXPECT_EQ(after.s().runthru, 0);
  EXPECT_EQ(after.s().gameover, 1);
  EXPECT_TRUE(after.h.take_sounds().empty());
}

struct PendingCase {
  const char* button;
  int bet;
};

class BetDuringSettlement : public ::testing::TestWithParam<PendingCase> {};

// Every spot hit: the marker stands a frame before settlement pays. A bet
// touch in that frame must not change what the game staked.
TEST_P(BetDuringSettlement, WaitsSoTheGameIsPaidAtTheBetItStaked) {
  const auto c = GetParam();
  Table t(c.bet, 5);
  t.queue_draw(5);
  t.h.touch("StartRoll");
  // Stops in the gap between the marker and the payment, the one frame this test is about.
  t.h.run_until([&] { return t.s().gameover == 1 && t.s().marked == 0; }, 2000);
  t.drain();
  t.h.touch(c.button);  // the frame of the game result
  ASSERT_TRUE(t.h.exists("Crown"));
  EXPECT_EQ(t.s().bet, c.bet);
  EXPECT_TRUE(t.h.take_sounds().empty());
  t.h.frame();
  EXPECT_EQ(t.s().paid, c.bet * 100);
  // A bet of 1 ends at 500 - 1 + 100 = 599, a bet of 10 at 500 - 10 + 1000 = 1490.
  EXPECT_DOUBLE_EQ(t.s().credit, 500 - c.bet + c.bet * 100);
  EXPECT_DOUBLE_EQ(t.s().ball[5], c.bet * 99);
  // Once settled, the same touch is the bet restart.
  t.h.touch(c.button);
  EXPECT_EQ(t.s().runthru, 1);
}

// Each pair would change the bet if the touch came through early: BET MAX would lift 1 to 10, and
// BET ONE would drop 10 to 1.
INSTANTIATE_TEST_SUITE_P(Bets, BetDuringSettlement,
                         ::testing::Values(PendingCase{"BetMax", 1}, PendingCase{"BetOne", 10}));

}  // namespace
