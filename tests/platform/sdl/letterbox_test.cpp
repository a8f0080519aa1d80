// The window's arithmetic: where the logical screen sits at every aspect
// ratio, and how clicks map back (and are dropped in the bars).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/letterbox.hpp"

namespace {

using keno::sdl::fit_viewport;
using keno::sdl::points_to_pixels;
using keno::sdl::to_logical;
using keno::sdl::Viewport;

constexpr double W = 960, H = 640;

struct FitCase {
  const char* what;
  int out_w, out_h;
  Viewport want;
};

TEST(Letterbox, FitsEveryAspectRatioCentredWithBars) {
  const FitCase cases[] = {
      {"exact", 960, 640, {0, 0, 960, 640, 1.0}},
      {"16:9, bars left and right", 1920, 1080, {150, 0, 1620, 1080, 1.6875}},
      {"4:3, bars top and bottom", 1024, 768, {0, 42, 1024, 683, 1024 / 960.0}},
      {"19.5:9 phone", 2340, 1080, {360, 0, 1620, 1080, 1.6875}},
      {"portrait", 640, 960, {0, 266, 640, 427, 640 / 960.0}},
      {"odd leftover splits down", 961, 640, {0, 0, 960, 640, 1.0}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Viewport vp = fit_viewport(c.out_w, c.out_h, W, H);
    EXPECT_EQ(vp.x, c.want.x);
    EXPECT_EQ(vp.y, c.want.y);
    EXPECT_EQ(vp.w, c.want.w);
    EXPECT_EQ(vp.h, c.want.h);
    EXPECT_DOUBLE_EQ(vp.scale, c.want.scale);
    // Never larger than the output; one side always filled.
    EXPECT_LE(vp.x + vp.w, c.out_w);
    EXPECT_LE(vp.y + vp.h, c.out_h);
    EXPECT_TRUE(vp.w == c.out_w || vp.h == c.out_h);
  }
}

TEST(Letterbox, EmptyOutputGivesAnEmptyViewportThatMapsNothing) {
  const Viewport vp = fit_viewport(0, 0, W, H);
  EXPECT_EQ(vp.w, 0);
  EXPECT_FALSE(to_logical(vp, 0, 0, W, H).has_value());
}

TEST(Letterbox, PointsMapBackToWhereTheyWereDrawn) {
  for (const auto& [ow, oh] : {std::pair{1920, 1080}, {1024, 768}, {2340, 1080}, {800, 600}}) {
    const Viewport vp = fit_viewport(ow, oh, W, H);
    for (const auto& [lx, ly] :
         {std::pair{0.0, 0.0}, {480.0, 320.0}, {959.5, 639.5}, {12.0, 600.0}}) {
      const auto p = to_logical(vp, vp.x + lx * vp.scale, vp.y + ly * vp.scale, W, H);
      ASSERT_TRUE(p.has_value()) << ow << "x" << oh << " " << lx << "," << ly;
      EXPECT_NEAR(p->x, lx, 1e-9);
      EXPECT_NEAR(p->y, ly, 1e-9);
    }
  }
}

TEST(Letterbox, ClicksInTheBarsOrOffTheEdgeTouchNothing) {
  const Viewport wide = fit_viewport(1920, 1080, W, H);  // bars 150 px each side
  EXPECT_FALSE(to_logical(wide, 149.9, 540, W, H).has_value());
  EXPECT_TRUE(to_logical(wide, 150, 540, W, H).has_value());
  EXPECT_TRUE(to_logical(wide, 1769.9, 540, W, H).has_value());
  EXPECT_FALSE(to_logical(wide, 1770, 540, W, H).has_value());
  const Viewport tall = fit_viewport(1024, 768, W, H);  // bars 42 px top, 43 bottom
  EXPECT_FALSE(to_logical(tall, 500, 41.9, W, H).has_value());
  EXPECT_TRUE(to_logical(tall, 500, 42, W, H).has_value());
  EXPECT_FALSE(to_logical(tall, 500, 725, W, H).has_value());
  EXPECT_FALSE(to_logical(tall, -1, 300, W, H).has_value());
}

TEST(Letterbox, HighDpiWindowPointsBecomeOutputPixels) {
  // A 960x640-point window drawn at 1920x1280 pixels: a click at point
  // (480, 320) is the centre of the logical screen, not its top-left quarter.
  const Viewport vp = fit_viewport(1920, 1280, W, H);
  const auto p =
      to_logical(vp, points_to_pixels(480, 960, 1920), points_to_pixels(320, 640, 1280), W, H);
  ASSERT_TRUE(p.has_value());
  EXPECT_DOUBLE_EQ(p->x, 480);
  EXPECT_DOUBLE_EQ(p->y, 320);
}

}  // namespace
