// The ball tube, the hit overlays, the result marker and the title decoration,
// followed frame by frame as a player would see them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "state/game_state.hpp"
#include "support/test_support.hpp"

namespace {

using keno::test::Game;

std::string ball(int k) {
  return "Bs" + std::to_string(k);
}

// Where ball i of a game (1 to 20) comes to rest: pairs stand in levels
// 40 units apart above the stopper's home at 540, odd balls left.
double rest_x(int i) {
  return i % 2 == 1 ? 870 : 915;
}
double rest_y(int i) {
  return 540 - 40 * ((i - 1) / 2) - 36;
}  // first ball 504..544

// Twenty numbers none of which is marked by `Play`: every draw a plain loss.
std::vector<int> losing_draw(int first) {
  std::vector<int> v;
  for (int i = 0; i < 20; ++i) v.push_back(first + i);
  return v;
}

struct Play : Game {
  explicit Play(int speed = 3) {
    keno::test::enter_play(h, 1);
    s().speedpick = speed;
    for (int k : {1, 2, 3}) h.touch("Normal" + std::to_string(k));
  }
  void queue(const std::vector<int>& numbers) {
    for (int v : numbers) h.queue_random({v});
  }
  // START with the given draw queued; runs the frame of the touch.
  void start(const std::vector<int>& draw) {
    queue(draw);
    ASSERT_TRUE(h.touch("StartRoll"));
  }
  // Runs until the game has ended, declining an extra-draw offer on the way.
  void run_to_end_of_game() {
    for (int offers = 0; offers < 2; ++offers) {
      ASSERT_GE(
          h.run_until([&] { return s().ispicking == 0 || h.exists("CancelAdditional"); }, 3000), 0);
      if (s().ispicking == 0) return;
      h.touch("CancelAdditional");
    }
    ASSERT_GE(h.run_until([&] { return s().ispicking == 0; }, 100), 0);
  }
  std::pair<double, double> stopper() const { return h.position_of("FalseTop"); }
};

// Follows one game's 20 balls frame by frame from the frame after START:
// each ball falls 8 units a frame from y 0 in its column, lands on the frame
// it reaches its level and stands still from then on; the stopper jumps one
// level on the frame after every second landing up to the 18th.
void follow_game(Play& p, const std::vector<int>& draw, int delay) {
  std::array<int, 21> born{};  // frame of creation of ball i, 0 while not yet
  int previous_falldown = 0;
  double stopper_y = 540;
  for (int t = 1; t <= 20 * delay + 80; ++t) {
    p.h.frame();
    const keno::GameState& s = p.s();
    for (int i = 1; i <= 20; ++i) {
      const std::string name = ball(draw[i - 1]);
      if (!born[i]) {
        if (!p.h.exists(name)) continue;
        born[i] = t;
      }
      ASSERT_TRUE(p.h.exists(name)) << name << " frame " << t;
      const double fallen = 8.0 * (t - born[i] + 1);
      const double y = fallen < rest_y(i) ? fallen : rest_y(i);
      EXPECT_EQ(p.h.position_of(name), std::make_pair(rest_x(i), y)) << name << " frame " << t;
      EXPECT_EQ(s.hitball[draw[i - 1]], fallen >= rest_y(i) ? 1 : 0) << name << " frame " << t;
    }
    // The stopper reads the count left by the frame before.
    if (previous_falldown >= 2 && previous_falldown <= 18 && previous_falldown % 2 == 0)
      stopper_y = 540 - 20 * previous_falldown;
    EXPECT_EQ(p.stopper(), std::make_pair(760.0, stopper_y)) << "frame " << t;
    previous_falldown = s.falldown;
  }
  for (int i = 2; i <= 20; ++i) EXPECT_EQ(born[i] - born[i - 1], delay) << "ball " << i;
  EXPECT_EQ(p.s().falldown, 20);
  EXPECT_EQ(p.h.count("Bs"), 20);
  EXPECT_EQ(p.s().leftside, 0);
}

class TubeAtSpeed : public ::testing::TestWithParam<int> {};

TEST_P(TubeAtSpeed, TwentyBallsStandInTenLevelsOddLeftEvenRight) {
  const int speed = GetParam();
  const int delay = speed == 1 ? 45 : speed == 2 ? 30 : 12;
  Play p(speed);
  const auto draw = losing_draw(21);
  p.start(draw);
  follow_game(p, draw, delay);
}

TEST_P(TubeAtSpeed, ASecondGameEmptiesTheTubeBeforeItsFirstBallAndFillsItAgain) {
  const int speed = GetParam();
  const int delay = speed == 1 ? 45 : speed == 2 ? 30 : 12;
  Play p(speed);
  p.start(losing_draw(21));
  p.run_to_end_of_game();
  ASSERT_EQ(p.h.count("Bs"), 20);
  ASSERT_EQ(p.stopper().second, 180);

  const auto second = losing_draw(41);
  p.start(second);
  EXPECT_EQ(p.h.count("Bs"), 20);  // the clear runs on the next frame
  p.h.frame();
  EXPECT_EQ(p.h.count("Bs"), 0);
  EXPECT_EQ(p.s().falldown, 0);
  for (int k = 1; k <= 80; ++k) EXPECT_EQ(p.s().hitball[k], 0) << k;
  EXPECT_EQ(p.stopper(), std::make_pair(760.0, 540.0));
  // The frame of the clear counted as the first of the wait for ball 1.
  for (int f = 2; f < delay; ++f) {
    p.h.frame();
    ASSERT_EQ(p.h.count("Bs"), 0) << f;
  }
  // follow_game's first frame is the START's delay-th: ball 1 appears there.
  follow_game(p, second, delay);
  EXPECT_EQ(p.h.position_of(ball(41)).first, 870);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TubeAtSpeed, ::testing::Values(1, 2, 3));

// A dropped ball comes out from under the tube's gold cap: while a ball is
// still at the cap's height, the cap is drawn after it.
TEST(Tube, AFallingBallComesOutFromUnderTheCap) {
  Play p;
  p.start(losing_draw(41));
  ASSERT_GE(p.h.run_until([&] { return p.h.exists("Bs41"); }, 200), 0);
  int frames_under = 0;
  for (int f = 0; f < 10; ++f) {
    const auto shots = p.h.images();
    int ball_at = -1, cap_at = -1;
    double cap_y2 = 0, ball_y = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      if (shots[i].image == "ball41") ball_at = static_cast<int>(i), ball_y = shots[i].y;
      if (shots[i].image == "tubecap") cap_at = static_cast<int>(i), cap_y2 = shots[i].y + 18;
    }
    ASSERT_GE(ball_at, 0);
    ASSERT_GE(cap_at, 0);
    if (ball_y < cap_y2) {
      ++frames_under;
      EXPECT_GT(cap_at, ball_at) << "the ball is drawn over the cap at y " << ball_y;
    }
    p.h.frame();
  }
  EXPECT_GE(frames_under, 2);
}

TEST(Tube, StopperStandsWhereTheLandingsPutIt) {
  struct Case {
    int landings;
    double stopper_y;
  };
  for (const Case c :
       {Case{1, 540}, Case{2, 500}, Case{3, 500}, Case{18, 180}, Case{19, 180}, Case{20, 180}}) {
    Play p;
    p.start(losing_draw(21));
    ASSERT_GE(p.h.run_until([&] { return p.s().falldown == c.landings; }, 2000), 0);
    p.h.frame();  // the stopper moves in the update after the landing
    EXPECT_EQ(p.stopper(), std::make_pair(760.0, c.stopper_y)) << c.landings;
    p.h.frame(5);
    EXPECT_EQ(p.stopper().second, c.stopper_y) << c.landings;
  }
}

TEST(Tube, ARestingBallTheStopperStillTouchesCountsOnce) {
  Play p;
  p.start(losing_draw(21));
  ASSERT_GE(p.h.run_until([&] { return p.s().falldown == 1; }, 2000), 0);
  // Ball 21 rests on the stopper, touching it every frame, until ball 22 lands
  // one delay (12 frames) later.
  for (int f = 1; f < 12; ++f) {
    p.h.frame();
    ASSERT_EQ(p.s().falldown, 1) << f;
  }
  p.h.frame();
  EXPECT_EQ(p.s().falldown, 2);
  // The stopper rises into the first pair and over every later one: no recount.
  p.run_to_end_of_game();
  p.h.frame(10);
  EXPECT_EQ(p.s().falldown, 20);
}

TEST(Tube, FirstBallAfterLeavingMidGameGoesLeft) {
  Play p;
  p.start(losing_draw(21));
  ASSERT_GE(p.h.run_until([&] { return p.h.exists(ball(23)); }, 200), 0);
  ASSERT_EQ(p.s().leftside, 1);  // three balls dropped: the toggle is on the left
  ASSERT_TRUE(p.h.touch("HomeButton"));
  p.h.frame();
  ASSERT_TRUE(p.h.touch("Play"));
  p.h.frame();
  EXPECT_EQ(p.h.count("Bs"), 0);
  p.s().bet = 1;
  p.s().speedpick = 3;
  for (int k : {1, 2, 3}) p.h.touch("Normal" + std::to_string(k));
  p.start({});  // the numbers left queued from the abandoned game come first
  ASSERT_GE(p.h.run_until([&] { return p.s().z[1] != 0; }, 100), 0);
  EXPECT_EQ(p.h.count("Bs"), 1);
  EXPECT_EQ(p.h.position_of(ball(p.s().z[1])).first, 870);
  EXPECT_EQ(p.stopper(), std::make_pair(760.0, 540.0));
}

TEST(Tube, ExtraBallsNeverEnterTheTube) {
  Play p;
  // One hit of three spots is one short of winning: the offer opens.
  auto draw = losing_draw(21);
  draw[4] = 2;
  p.start(draw);
  ASSERT_GE(p.h.run_until([&] { return p.h.exists("Additional"); }, 2000), 0);
  // At the fastest speed the offer opens while the last ball is still falling.
  ASSERT_GE(p.h.run_until([&] { return p.s().falldown == 20; }, 100), 0);
  ASSERT_EQ(p.h.count("Bs"), 20);
  p.queue({70, 71, 72});
  ASSERT_TRUE(p.h.touch("Additional"));
  const auto before = p.stopper();
  const int leftside = p.s().leftside;
  for (int f = 0; f < 4 * 54 && p.s().ispicking == 1; ++f) {
    p.h.frame();
    EXPECT_EQ(p.h.count("Bs"), 20);
    EXPECT_EQ(p.s().falldown, 20);
    EXPECT_EQ(p.stopper(), before);
    EXPECT_EQ(p.s().leftside, leftside);
  }
  EXPECT_EQ(p.s().extraballnumber3, 72);  // the extra draw did happen
  for (int k : {70, 71, 72}) EXPECT_FALSE(p.h.exists(ball(k))) << k;
}

TEST(Overlay, OneOverEachCellWithoutTakingItsTouches) {
  Play p;
  EXPECT_EQ(p.h.count("Wheel"), 80);
  for (int k : {1, 10, 45, 71, 80})
    EXPECT_EQ(p.h.position_of("Wheel" + std::to_string(k)),
              p.h.position_of("Normal" + std::to_string(k)))
        << k;
  // A touch at the overlay's centre marks the cell under it.
  ASSERT_TRUE(p.h.touch("Wheel45"));
  EXPECT_EQ(p.s().n[45], keno::Marked);
}

TEST(Overlay, AnimatesOneFramePerFrameOnlyWhileItsCellIsHit) {
  Play p;
  auto draw = losing_draw(21);
  draw[0] = 1;   // hits marked 1
  draw[1] = 50;  // drawn, not marked
  p.start(draw);
  ASSERT_GE(p.h.run_until([&] { return p.s().n[1] == keno::Hit; }, 100), 0);
  std::vector<int> seen;
  for (int f = 0; f < 40; ++f) {
    seen.push_back(p.h.frame_of("Wheel1"));
    for (int k : {2, 3, 50, 80}) ASSERT_EQ(p.h.frame_of("Wheel" + std::to_string(k)), 0) << k;
    p.h.frame();
  }
  // Frame 1 already on the frame the ball was drawn, then on round the eight.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i + 1) % 8);
  ASSERT_EQ(p.s().n[50], keno::Drawn);

  // Still hit after the game: it keeps turning; the pile stays through a bet
  // restart and erase, which stops the overlay with the board cleared.
  p.run_to_end_of_game();
  const int a = p.h.frame_of("Wheel1");
  p.h.frame();
  EXPECT_EQ(p.h.frame_of("Wheel1"), (a + 1) % 8);
  ASSERT_TRUE(p.h.touch("BetOne"));
  ASSERT_TRUE(p.h.touch("Erase"));
  ASSERT_EQ(p.s().n[1], keno::Open);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(p.h.frame_of("Wheel1"), 0);
    p.h.frame();
  }
  EXPECT_EQ(p.h.count("Bs"), 20);
}

TEST(Overlay, StopsWhenStartTurnsTheHitBackIntoAMark) {
  Play p;
  auto draw = losing_draw(21);
  draw[0] = 1;
  p.start(draw);
  p.run_to_end_of_game();
  ASSERT_EQ(p.s().n[1], keno::Hit);
  p.start(losing_draw(41));
  EXPECT_EQ(p.s().n[1], keno::Marked);
  EXPECT_EQ(p.h.frame_of("Wheel1"), 0);
  p.h.frame(5);
  EXPECT_EQ(p.h.frame_of("Wheel1"), 0);
}

class MarkerTheme : public ::testing::TestWithParam<int> {};

TEST_P(MarkerTheme, MarkerAtTheOriginWithTheThemesImage) {
  const int theme = GetParam();
  Play p;
  p.s().theme = theme;
  p.start(losing_draw(21));
  ASSERT_GE(p.h.run_until([&] { return p.h.exists("Crown"); }, 2000), 0);
  EXPECT_EQ(p.h.position_of("Crown"), std::make_pair(0.0, 0.0));
  std::vector<int> seen;
  for (int f = 0; f < 10; ++f) {
    seen.push_back(p.h.frame_of("Crown"));
    p.h.frame();
  }
  if (theme == 2) {
    EXPECT_EQ(p.h.image_of("Crown"), "sAlien");
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 8) << i;
  } else {
    EXPECT_EQ(p.h.image_of("Crown"), "crown");
    EXPECT_EQ(seen, std::vector<int>(10, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, MarkerTheme, ::testing::Values(0, 1, 2, 3));

TEST(BonusText, ShimmersOnTheTitleScreenAtSixTenthsOfAFramePerFrame) {
  Game g;
  g.h.launch();
  ASSERT_TRUE(g.h.exists("BonusText"));
  int changes = 0;
  int last = g.h.frame_of("BonusText");
  for (int f = 0; f < 100; ++f) {
    g.h.frame();
    const int now = g.h.frame_of("BonusText");
    if (now != last) {
      ++changes;
      EXPECT_EQ(now, (last + 1) % 8) << f;
    }
    last = now;
  }
  EXPECT_GE(changes, 59);
  EXPECT_LE(changes, 61);
  g.h.touch("Play");
  g.h.frame();
  EXPECT_FALSE(g.h.exists("BonusText"));
}

}  // namespace
