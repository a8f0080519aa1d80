// A game started where no display answers falls back, in SDL, to a driver
// that shows nothing; the game refuses such a driver unless it was named.
#include <gtest/gtest.h>

#include "platform/sdl/window_setup.hpp"

namespace {

struct DriverCase {
  const char* current;
  const char* asked;
  bool unseen;
};

TEST(WindowSetup, AUnseenDriverIsRefusedUnlessItWasAskedFor) {
  const DriverCase cases[] = {
      // No display: SDL fell back by itself.
      {"offscreen", nullptr, true},
      {"dummy", nullptr, true},
      {"offscreen", "", true},
      // Named, alone, in a list or in another case: the tests, keno_shot.
      {"dummy", "dummy", false},
      {"offscreen", "offscreen", false},
      {"offscreen", "x11,offscreen", false},
      {"dummy", "wayland,x11,dummy", false},
      {"dummy", "DUMMY", false},
      // One that shows nothing named, another in use.
      {"offscreen", "dummy", true},
      {"dummy", "offscreen", true},
      {"dummy", "dummy2", true},
      {"dummy", "dumm", true},
      {"offscreen", ",x11", true},
      // A real display, asked for or not.
      {"x11", nullptr, false},
      {"wayland", "x11", false},
      {"KMSDRM", "", false},
      {"emscripten", nullptr, false},
  };
  for (const DriverCase& c : cases) {
    EXPECT_EQ(keno::sdl::unseen_by_default(c.current, c.asked), c.unseen)
        << c.current << " with SDL_VIDEODRIVER=" << (c.asked ? c.asked : "(unset)");
  }
}

}  // namespace
