// The frame that took a touch, as the game tells it: the one frame whose
// input held the touch, whether it ran alone or first of a batch that
// catches up on a late iteration, and not moved by the frames after it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/sdl/sdl_game.hpp"
#include "support/window_game.hpp"

namespace {

TEST(TouchedFrame, IsTheFrameThatTookTheTouchWhateverRanAfterItInItsBatch) {
  keno::sdl::SdlGame game(keno::test::dummy_window_options());
  ASSERT_TRUE(game.init());
  const auto frame = [&] { return game.app().world().frame_number(); };
  const auto click = [&](const char* name) { ASSERT_TRUE(keno::test::click(game, name)) << name; };
  game.run_frames(3);
  EXPECT_EQ(game.touched_frame(), 0u) << "no touch yet";

  // A batch of frames: the touch is the first one's, unseen.
  click("Play");
  const std::uint64_t before = frame();
  game.run_frames(6);
  EXPECT_EQ(game.app().world().screen(), "ClassicRoom");
  EXPECT_EQ(frame(), before + 6);
  EXPECT_EQ(game.touched_frame(), before + 1);

  // Frames without a touch leave it; a frame alone, the one drawn, takes it.
  game.run_frames(4);
  EXPECT_EQ(game.touched_frame(), before + 1);
  click("BetOne");
  game.run_frames(1);
  EXPECT_EQ(game.app().state().bet, 1);
  EXPECT_EQ(game.touched_frame(), frame());
}

}  // namespace
