// The fixed step: real time becomes whole 60 Hz frames at any display rate,
// and a stall costs a short slowdown, never a burst.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/frame.hpp"

namespace {

using keno::FrameClock;

// Total ticks paid out over `seconds` of calls every `interval` seconds.
int ticks_over(FrameClock& clock, double interval, double seconds) {
  int total = 0;
  const int calls = static_cast<int>(std::lround(seconds / interval));
  for (int i = 0; i < calls; ++i) total += clock.advance(interval);
  return total;
}

TEST(FrameClock, SixtyFramesASecondAtAnyDisplayRate) {
  for (const double hz : {30.0, 50.0, 60.0, 75.0, 120.0, 144.0, 240.0}) {
    FrameClock clock;
    EXPECT_NEAR(ticks_over(clock, 1 / hz, 10), 600, 1) << hz << " Hz";
  }
}

TEST(FrameClock, AtSixtyHertzEveryCallRunsExactlyOneTick) {
  FrameClock clock;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(clock.advance(1.0 / 60), 1) << "call " << i;
}

TEST(FrameClock, WholeTicksEvenWhenTheSumHasRoundingDust) {
  // 0.05 + 0.95 of a tick adds up to a hair under one tick in doubles.
  FrameClock clock;
  EXPECT_EQ(clock.advance(0.05 / 60), 0);
  EXPECT_EQ(clock.advance(0.95 / 60), 1);
  EXPECT_EQ(clock.advance(0.42 / 60), 0);
  EXPECT_EQ(clock.advance(0.58 / 60), 1);
  EXPECT_EQ(clock.advance(3.0 / 60), 3);
}

TEST(FrameClock, JitteryIntervalsStillAverageSixty) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(0.010, 0.024);
  FrameClock clock;
  double elapsed = 0;
  int total = 0;
  while (elapsed < 20) {
    const double dt = jitter(rng);
    elapsed += dt;
    const int ticks = clock.advance(dt);
    ASSERT_LE(ticks, 4);
    total += ticks;
  }
  EXPECT_NEAR(total, elapsed * 60, 1);
}

TEST(FrameClock, AStallPaysAtMostFourTicksAndNoBurstAfter) {
  FrameClock clock;
  EXPECT_EQ(clock.advance(5.0), 4);
  // The rest of the stall is forgotten: the next frame is on time, not owed.
  EXPECT_EQ(clock.advance(1.0 / 60), 1);
  EXPECT_EQ(clock.advance(1.0 / 60), 1);
}

TEST(FrameClock, ResetForgetsTimeOwed) {
  FrameClock clock;
  EXPECT_EQ(clock.advance(0.9 / 60), 0);
  clock.reset();
  EXPECT_EQ(clock.advance(0.5 / 60), 0);
  EXPECT_NEAR(clock.until_next(), 0.5 / 60, 1e-12);
}

}  // namespace
