/*
 * Launches a default game and checks its first screen and credit.
 */
#include "support/test_support.hpp"

TEST(Smoke, LaunchesOnTheTitleScreen) {
  keno::test::Game g;
  g.h.launch();
  EXPECT_EQ(g.h.screen(), "GameStart");
  EXPECT_EQ(g.s().credit, 500);
}
