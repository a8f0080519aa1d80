// The board, quick pick, erase, START and the 20-ball draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "state/game_state.hpp"
#include "support/test_support.hpp"

namespace {

using keno::test::Game;
using Sounds = std::vector<std::string>;

// Gives the name by which the harness finds the cell of a number: cell(7) is "Normal7". Numbers
// run from 1 to 80.
std::string cell(int k) {
  return "Normal" + std::to_string(k);
}

// A game already on the play screen with the given bet in place; a bet of 0 leaves the board
// without one. The sounds and saves of getting there are dropped, so a test sees just what its own
// touches cause.
struct Play : Game {
  explicit Play(int bet = 1, const std::string& file = "") : Game(file) {
    keno::test::enter_play(h, bet);
    h.take_sounds();
    h.take_save_log();
  }
  void mark(std::initializer_list<int> ks) {
    for (int k : ks) h.touch(cell(k));
  }
  // Runs until the draw is over (the result timer has been armed and run).
  int finish_draw() {
    // Both conditions are needed: marked falls back to 0 with the result, and gameover tells that
    // state from a board on which no draw has run. The second argument bounds the frames spent
    // waiting.
    return h.run_until([&] { return s().gameover == 1 && s().marked == 0; }, 5000);
  }
};

TEST(Board, WithoutABetEveryTouchIsIgnoredSilently) {
  Play p(0);
  p.mark({1, 2, 3});
  EXPECT_EQ(p.s().numberspicked, 0);
  EXPECT_EQ(p.h.frame_of("Normal1"), keno::Open);
  EXPECT_EQ(p.h.frame_of("QuickPick"), 1);
  EXPECT_EQ(p.h.frame_of("Erase"), 1);
  EXPECT_EQ(p.h.frame_of("StartRoll"), 1);
  EXPECT_TRUE(p.h.take_sounds().empty());
}

TEST(Board, MarksAndUnmarksAndRefusesTheEleventhWithItsSound) {
  Play p;
  p.mark({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(p.s().numberspicked, 10);
  EXPECT_EQ(p.h.frame_of("Normal10"), keno::Marked);
  p.h.take_sounds();
  p.mark({11});
  EXPECT_EQ(p.s().numberspicked, 10);
  EXPECT_EQ(p.s().n[11], keno::Open);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  p.mark({4});
  EXPECT_EQ(p.s().numberspicked, 9);
  EXPECT_EQ(p.s().n[4], keno::Open);
}

TEST(Board, SoundOffMarksSilently) {
  Play p;
  p.s().music = 2;
  p.mark({1, 2});
  EXPECT_EQ(p.s().numberspicked, 2);
  EXPECT_TRUE(p.h.take_sounds().empty());
}

TEST(QuickPick, ChoosesAsManyDistinctNumbersAsWereMarkedOnePerFrame) {
  Play p;
  p.mark({1, 2, 3, 4, 5});
  p.h.take_sounds();
  // Queued values are taken in order. Five marks ask for five numbers, so the six values are
  // exactly enough with one repeat among them.
  p.h.queue_random({40, 41, 40, 42, 43, 44});  // the second 40 is rejected
  p.h.touch("QuickPick");
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  // The old marks go in the touch itself, before any frame has run; the new ones arrive in the
  // frames that follow.
  for (int k : {1, 2, 3, 4, 5}) EXPECT_EQ(p.s().n[k], keno::Open);
  std::vector<int> marked_after;
  for (int f = 0; f < 8; ++f) {
    p.h.frame();
    // Counting starts one past begin() because the cells are indexed by their number, 1 to 80.
    marked_after.push_back(static_cast<int>(
        std::count(p.s().n.begin() + 1, p.s().n.end(), static_cast<int>(keno::Marked))));
  }
  // One pick per frame, one frame lost to the repeat, then done.
  EXPECT_EQ(marked_after, (std::vector<int>{1, 2, 2, 3, 4, 5, 5, 5}));
  for (int k : {40, 41, 42, 43, 44}) EXPECT_EQ(p.s().n[k], keno::Marked) << k;
  EXPECT_EQ(p.s().numberspicked, 5);
  EXPECT_EQ(p.s().shuffleup, 0);
  EXPECT_EQ(p.h.frame_of("StartRoll"), 0);
}

TEST(QuickPick, WithFewerThanThreeMarksIsDisabledAndIgnored) {
  Play p;
  p.mark({1, 2});
  p.h.take_sounds();
  // Frame 1 is the disabled look of the button and frame 0 the enabled one. Two marks are one
  // short of what the quick pick needs.
  EXPECT_EQ(p.h.frame_of("QuickPick"), 1);
  p.h.touch("QuickPick");
  p.h.frame(3);
  EXPECT_EQ(p.s().n[1], keno::Marked);
  EXPECT_TRUE(p.h.take_sounds().empty());
}

TEST(QuickPick, TouchesWhileItChoosesAreRefusedSoTheCountStaysTrue) {
  Play p;
  p.mark({1, 2, 3});
  p.h.queue_random({50, 51, 52});
  p.h.touch("QuickPick");
  // Drops the MenuSelect of the accepted QuickPick touch, so that the empty list below speaks for
  // the three refused touches alone.
  p.h.take_sounds();
  p.h.touch(cell(70));  // the quick pick is still choosing
  p.h.touch("Erase");
  p.h.touch("StartRoll");
  EXPECT_TRUE(p.h.take_sounds().empty());
  p.h.frame(3);
  int marked = 0;
  // Counts the board itself rather than reading numberspicked, so a mark slipped in during the
  // choosing would show as a difference between the two.
  for (int k = 1; k <= 80; ++k) marked += p.s().n[k] == keno::Marked;
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(p.s().numberspicked, 3);
  EXPECT_EQ(p.s().ispicking, 0);
}

TEST(QuickPick, ARepeatQuickPickCanChooseTheNumbersOfTheLastOne) {
  Play p;
  p.mark({1, 2, 3});
  p.h.queue_random({60, 61, 62});
  p.h.touch("QuickPick");
  p.h.frame(4);
  // The same three numbers are on the board when the second quick pick is touched. They can be
  // chosen again because the old marks are cleared first; otherwise each would be rejected as a
  // repeat.
  p.h.queue_random({60, 61, 62});
  p.h.touch("QuickPick");
  p.h.frame(4);
  for (int k : {60, 61, 62}) EXPECT_EQ(p.s().n[k], keno::Marked);
}

TEST(Erase, ClearsMarksAndTheHitCount) {
  Play p;
  p.mark({7, 8, 9});
  // No draw has run here, so the hit count is set by hand to give Erase something to clear.
  p.s().hit = 2;
  p.h.touch("Erase");
  EXPECT_EQ(p.s().numberspicked, 0);
  EXPECT_EQ(p.s().hit, 0);
  for (int k = 1; k <= 80; ++k) EXPECT_EQ(p.s().n[k], keno::Open);
  EXPECT_EQ(p.h.frame_of("Erase"), 1);
}

TEST(Board, QuickPickAndEraseIgnoreTouchesDuringAnAdBreak) {
  Play p;
  p.mark({1, 2, 3});
  // The presence of this object is all that makes the ad break. Three marks are on the board, so
  // both buttons would act without it.
  p.h.app().world().create<keno::AdTransparent>();
  p.h.take_sounds();
  p.h.touch("QuickPick");
  p.h.frame(4);
  p.h.touch("Erase");
  EXPECT_EQ(p.s().numberspicked, 3);
  EXPECT_EQ(p.s().n[1], keno::Marked);
  EXPECT_TRUE(p.h.take_sounds().empty());
}

TEST(Start, RefusesSilentlyWithoutBetMarksOrWhileAGameRuns) {
  Play p(0);
  p.h.touch("StartRoll");
  // The bet is set directly in the state, which lifts the first refusal. Two marks then leave
  // START refused for want of a third.
  p.s().bet = 1;
  p.mark({1, 2});
  p.h.take_sounds();
  EXPECT_EQ(p.h.frame_of("StartRoll"), 1);
  p.h.touch("StartRoll");
  EXPECT_EQ(p.s().ispicking, 0);
  EXPECT_EQ(p.s().credit, 500);
  p.mark({3});
  EXPECT_EQ(p.h.frame_of("StartRoll"), 0);
  p.h.take_sounds();
  p.h.touch("StartRoll");
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  EXPECT_EQ(p.h.frame_of("StartRoll"), 1);
  p.h.touch("StartRoll");
  // One credit at one cent leaves 499.99 of 500. The second touch came while the game was running;
  // had it been accepted, the balance would be 499.98.
  EXPECT_DOUBLE_EQ(p.s().credit, 499.99);
  EXPECT_TRUE(p.h.take_sounds().empty());
  // One save with one key: the accepted touch wrote the credit, and the refused ones wrote
  // nothing.
  EXPECT_EQ(p.h.take_save_log(), (std::vector<std::vector<std::string>>{{"fakemoney/credit"}}));
}

struct TopUpCase {
  double credit;
  double after;
};

class StartTopUp : public ::testing::TestWithParam<TopUpCase> {};

// A balance below 50 first gains 500, then the stake of 10 is taken: 49.99 becomes 549.99 and then
// 539.99, while 50 is not topped up and becomes 40.
TEST_P(StartTopUp, TopsUpBelowFiftyThenTakesTheStake) {
  const auto c = GetParam();
  char file[200];
  // The 17 significant digits let the double come back from the file unchanged, which matters for
  // 49.99, a value just under the limit.
  std::snprintf(file, sizeof file,
                "[prefs]\ndenom=100\nmusic=1\ntheme=1\nspeedpick=2\nfirstlaunch=1\n"
                "[fakemoney]\ncredit=%.17g\n",
                c.credit);
  Play p(10, file);
  p.mark({1, 2, 3});
  p.h.touch("StartRoll");
  EXPECT_DOUBLE_EQ(p.s().credit, c.after);
  EXPECT_EQ(p.s().credits, std::round(c.after));
  // The newline belongs to the search text, so that "credit=40" cannot match the start of a longer
  // number.
  EXPECT_NE(p.h.save_file_text().find("credit=" + keno::format_number(p.s().credit) + "\n"),
            std::string::npos);
  // Both session figures hold the stake of 10 in every case, so the added 500 is not counted in
  // them.
  EXPECT_DOUBLE_EQ(p.s().session, 10);
  EXPECT_DOUBLE_EQ(p.s().sessionwagered, 10);
}

INSTANTIATE_TEST_SUITE_P(Balances, StartTopUp,
                         ::testing::Values(TopUpCase{49.99, 539.99}, TopUpCase{50, 40},
                                           TopUpCase{0, 490}, TopUpCase{-3, 487}));

TEST(Draw, BallsComeOneDelayApartAndTheResultOneDelayAndAFrameAfterTheLast) {
  for (int speed : {1, 2, 3}) {
    const int delay = speed == 1 ? 45 : speed == 2 ? 30 : 12;
    Play p;
    p.s().speedpick = speed;
    p.mark({1, 2, 3});
    std::vector<int> queued;
    // Gives 61 to 80 once each. No ball repeats, so no frame is lost to a rejection, and none hits
    // the marks 1 to 3.
    for (int i = 0; i < 20; ++i) queued.push_back(61 + i % 20);
    for (int v : queued) p.h.queue_random({v});
    p.h.touch("StartRoll");
    for (int ball = 1; ball <= 20; ++ball) {
      // Each wait starts where the last one stopped, so the count is the gap between two balls, or
      // from START to the first.
      EXPECT_EQ(p.h.run_until([&] { return p.s().z[ball] != 0; }, 1000), delay)
          << "speed " << speed << " ball " << ball;
    }
    // The result takes one frame more than a ball: 46, 31 and 13 frames for the three speeds.
    EXPECT_EQ(p.h.run_until([&] { return p.h.exists("Crown"); }, 1000), delay + 1);
    EXPECT_EQ(p.s().gameover, 1);
    EXPECT_EQ(p.s().marked, 0);
  }
}

TEST(Draw, ARepeatedCandidateCostsOneFrameAndNoSound) {
  Play p;
  p.s().speedpick = 3;
  p.mark({5, 6, 7});
  // The first 5 hits a mark. The second is a repeat and costs ball 2 a frame, 12 + 1 = 13, before
  // the unmarked 9 is taken.
  p.h.queue_random({5, 5, 9});
  p.h.touch("StartRoll");
  p.h.take_sounds();
  EXPECT_EQ(p.h.run_until([&] { return p.s().z[1] != 0; }, 100), 12);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"Ding"});
  EXPECT_EQ(p.s().n[5], keno::Hit);
  EXPECT_EQ(p.s().hit, 1);
  // Ball 2 draws 5 again at its delay, is rejected, and 9 comes a frame later.
  EXPECT_EQ(p.h.run_until([&] { return p.s().z[2] != 0; }, 100), 13);
  EXPECT_EQ(p.s().z[2], 9);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"Dong"});
  EXPECT_EQ(p.s().n[9], keno::Drawn);
}

TEST(Draw, TwentyDistinctBallsLightTheBoardAndFallInAlternateColumns) {
  Play p;
  p.s().speedpick = 3;
  p.mark({11, 22, 33, 44});
  p.h.touch("StartRoll");
  std::vector<std::pair<int, double>> columns;  // ball number, x at creation
  for (int ball = 1; ball <= 20; ++ball) {
    p.h.run_until([&] { return p.s().z[ball] != 0; }, 1000);
    const std::string name = "Bs" + std::to_string(p.s().z[ball]);
    // Stops the test here if the ball is missing, since its position is read next.
    ASSERT_TRUE(p.h.exists(name));
    columns.push_back({ball, p.h.position_of(name).first});
    EXPECT_EQ(p.h.position_of(name).second, 8);  // one frame of fall from y 0
  }
  for (auto [ball, x] : columns) EXPECT_EQ(x, ball % 2 == 1 ? 870 : 915) << ball;
  // Takes z[1] to z[20]; slot 0 is not a ball. A set drops duplicates, so a size of 20 proves the
  // balls distinct, and its order puts the smallest first and the largest last.
  const std::set<int> drawn(p.s().z.begin() + 1, p.s().z.begin() + 21);
  EXPECT_EQ(drawn.size(), 20u);
  EXPECT_GE(*drawn.begin(), 1);
  EXPECT_LE(*drawn.rbegin(), 80);
  int lit = 0, hits = 0;
  for (int k = 1; k <= 80; ++k) {
    lit += p.s().n[k] == keno::Hit || p.s().n[k] == keno::Drawn;
    hits += p.s().n[k] == keno::Hit;
  }
  EXPECT_EQ(lit, 20);
  // The hits counted on the board must agree with the counter the game keeps ball by ball.
  EXPECT_EQ(hits, p.s().hit);
}

TEST(Draw, WithSoundOffTheDrawIsSilent) {
  Play p;
  // Sound is switched off before the marks are made, so the empty list at the end covers marking,
  // START and the whole draw.
  p.s().music = 2;
  p.s().speedpick = 3;
  p.mark({1, 2, 3});
  p.h.touch("StartRoll");
  p.finish_draw();
  EXPECT_TRUE(p.h.take_sounds().empty());
}

TEST(Draw, ADrawAfterAQuickPickCanDrawTheQuickPickedNumbers) {
  Play p;
  p.s().speedpick = 3;
  p.mark({1, 2, 3});
  p.h.queue_random({30, 31, 32});
  p.h.touch("QuickPick");
  p.h.frame(4);
  // 30 was just chosen by the quick pick. The draw must not treat that choice as a ball already
  // drawn, or it would reject 30 and take another number.
  p.h.queue_random({30});
  p.h.touch("StartRoll");
  p.h.run_until([&] { return p.s().z[1] != 0; }, 100);
  EXPECT_EQ(p.s().z[1], 30);
  EXPECT_EQ(p.s().n[30], keno::Hit);
}

TEST(Start, AfterAFinishedGameReplaysTheSameMarksAndClearsTheLastGame) {
  Play p;
  p.s().speedpick = 3;
  p.mark({1, 2, 3});
  // One marked and one unmarked number, so that the board ends with a cell of each kind, Hit and
  // Drawn. The other 18 balls are not queued.
  p.h.queue_random({1, 50});
  p.h.touch("StartRoll");
  p.finish_draw();
  // One hit of three is offered the extra draw; declined, the game ends.
  p.h.frame();
  ASSERT_TRUE(p.h.touch("CancelAdditional"));
  p.h.run_until([&] { return p.s().ispicking == 0; }, 100);
  // Board locked until START or a bet restart.
  p.h.take_sounds();
  // Remembered rather than assumed Open, because one of the unqueued balls may have been 9.
  const int before = p.s().n[9];
  p.h.touch(cell(9));
  p.h.touch("Erase");
  EXPECT_EQ(p.s().n[9], before);
  EXPECT_EQ(p.s().numberspicked, 3);
  EXPECT_TRUE(p.h.take_sounds().empty());
  ASSERT_EQ(p.s().n[1], keno::Hit);
  ASSERT_EQ(p.s().n[50], keno::Drawn);
  EXPECT_EQ(p.h.frame_of("StartRoll"), 0);
  // Set by hand so that the check for 0 after START shows a value being cleared.
  p.s().paid = 4;
  p.h.touch("StartRoll");
  // START turns a Hit cell back into a mark and a Drawn cell back into an open one, so the
  // player's numbers outlast the game.
  EXPECT_EQ(p.s().n[1], keno::Marked);
  EXPECT_EQ(p.s().n[50], keno::Open);
  EXPECT_EQ(p.s().hit, 0);
  EXPECT_EQ(p.s().paid, 0);
  EXPECT_FALSE(p.h.exists("Crown"));
  EXPECT_EQ(p.h.count("Bs"), 20);  // the tube empties on the next frame
  p.h.frame();
  EXPECT_EQ(p.h.count("Bs"), 0);
  EXPECT_EQ(p.s().falldown, 0);
}

}  // namespace
