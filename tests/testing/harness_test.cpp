// The harness as other suites use it: each call means exactly what its
// interface says, counted in frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/paying_support.hpp"

namespace {

using keno::test::cell;
using keno::test::Game;
using keno::test::Table;

// A frame that runs moves every pending timer on: a draw at speed 3 puts its
// first ball down exactly 12 frames after START, however those frames come.
TEST(HarnessTouch, RunsOneFrameWhenTheObjectIsOnScreenAndNoneWhenItIsNot) {
  Table t(1, 3);
  t.h.touch("StartRoll");
  const auto frames = t.h.frames_run();
  // Not on screen: no frame, nothing moves.
  EXPECT_FALSE(t.h.touch("Additional"));
  EXPECT_FALSE(t.h.touch("AdContinue"));
  EXPECT_FALSE(t.h.touch("NoSuchThing"));
  EXPECT_EQ(t.h.frames_run(), frames);
  // On screen and refused (a game in progress): still exactly one frame each.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(t.h.touch(i % 2 ? "BetOne" : cell(30)));
  EXPECT_EQ(t.h.frames_run(), frames + 10);
  EXPECT_EQ(t.s().z[1], 0);
  t.h.touch("StartRoll");  // refused: the eleventh frame
  EXPECT_EQ(t.s().z[1], 0);
  t.h.frame();  // the twelfth frame after START
  EXPECT_NE(t.s().z[1], 0);
}

TEST(HarnessTouch, TheBackKeyAndTouchAtRunOneFrameEach) {
  Table t(1, 3);
  t.h.touch("StartRoll");
  for (int i = 0; i < 5; ++i) t.h.touch_at(950, 630);  // nothing there that answers
  t.h.frame(6);
  EXPECT_EQ(t.s().z[1], 0);
  t.h.back_key();  // the twelfth frame: its timers draw the first ball, then it leaves
  EXPECT_EQ(t.h.screen(), "GameStart");
  EXPECT_NE(t.s().z[1], 0);
}

TEST(HarnessTexts, AfterATouchThatChangesTheScreenStillShowTheOldOne) {
  Game g;
  g.h.launch();
  auto has = [&](const std::string& prefix) {
    for (const auto& t : g.h.texts())
      if (t.text.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("CREDIT $"));
  g.h.touch("Info");
  EXPECT_EQ(g.h.screen(), "HelpRoom");
  EXPECT_TRUE(has("CREDIT $"));
  EXPECT_FALSE(has("The game is easy"));
  g.h.frame();
  EXPECT_FALSE(has("CREDIT $"));
  EXPECT_TRUE(has("The game is easy"));
}

TEST(HarnessImages, NoImageIsTheEmptyNameAndPositionsAreTopLeftAsSet) {
  Table t(1, 3);
  EXPECT_EQ(t.h.image_of("ControllerGame"), "");
  EXPECT_EQ(t.h.image_of("NoSuchThing"), "");
  EXPECT_NE(t.h.image_of("StartRoll"), "");
  EXPECT_EQ(t.h.position_of("FalseTop"), (std::pair{760.0, 540.0}));
  t.h.queue_random({7, 8});
  t.h.touch("StartRoll");
  ASSERT_EQ(t.h.run_until([&] { return t.h.exists("Bs7"); }, 100), 12);
  // Made at (870, 0) in this frame's timers, it has since moved one step.
  EXPECT_EQ(t.h.position_of("Bs7"), (std::pair{870.0, 8.0}));
  ASSERT_EQ(t.h.run_until([&] { return t.h.exists("Bs8"); }, 100), 12);
  EXPECT_EQ(t.h.position_of("Bs8"), (std::pair{915.0, 8.0}));
}

TEST(HarnessRandom, QueuedValuesFeedQuickPickDrawAndExtraDrawInThatOrder) {
  Table t(1, 3);
  // Quick pick: 3 picks, a repeat of 11 costs one more draw.
  t.h.queue_random({11, 11, 12, 13});
  t.h.touch("QuickPick");
  t.h.frame(6);
  EXPECT_EQ(t.s().n[11], keno::Marked);
  EXPECT_EQ(t.s().n[12], keno::Marked);
  EXPECT_EQ(t.s().n[13], keno::Marked);
  EXPECT_EQ(t.s().numberspicked, 3);
  // Main draw: 11 hit, then 19 misses; 3 spots with 1 hit opens the offer.
  t.h.queue_random({11});
  for (int k = 0; k < 19; ++k) t.h.queue_random({41 + k});
  t.h.touch("StartRoll");
  ASSERT_NE(t.h.run_until([&] { return t.h.exists("Additional"); }, 2000), -1);
  EXPECT_EQ(t.s().z[1], 11);
  EXPECT_EQ(t.s().hit, 1);
  // Extra draw: 41 repeats a drawn ball and is drawn again; then 12, 13.
  t.h.queue_random({41, 12, 13, 1});
  t.h.touch("Additional");
  ASSERT_NE(t.h.run_until([&] { return t.s().ispicking == 0; }, 2000), -1);
  EXPECT_EQ(t.s().extraballnumber1, 12);
  EXPECT_EQ(t.s().extraballnumber2, 13);
  EXPECT_EQ(t.s().extraballnumber3, 1);
  EXPECT_EQ(t.s().paid, 29);
}

TEST(HarnessSaveLog, OnlyOpeningsThatWroteWithTheirKeysInOrder) {
  Game g;
  g.h.launch();
  EXPECT_EQ(g.h.take_save_log(), (keno::test::SaveLog{{"prefs/denom"},
                                                      {"prefs/music"},
                                                      {"prefs/theme"},
                                                      {"prefs/speedpick"},
                                                      {"prefs/firstlaunch", "fakemoney/credit"}}));
  g.h.touch("De1");  // already chosen: nothing written
  g.h.touch("Info");
  g.h.frame();
  g.h.touch("Return");
  g.h.frame();
  EXPECT_TRUE(g.h.take_save_log().empty());
  g.h.touch("De5");
  EXPECT_EQ(g.h.take_save_log(), (keno::test::SaveLog{{"prefs/denom"}}));
}

}  // namespace
