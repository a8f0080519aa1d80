// The game held while an ad network's advert covers the page: no frame runs
// and its sounds are paused from the moment it is held; a touch meanwhile is
// the advert's, neither acted on later nor letting the game go; let go, the
// game takes up where it stopped, unless it is in the background too.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/sdl/sdl_game.hpp"
#include "support/window_game.hpp"

namespace {

using keno::sdl::SdlGame;

class AdvertHold : public ::testing::Test {
 protected:
  void SetUp() override {
    keno::sdl::Options o = keno::test::dummy_window_options();
    game_ = std::make_unique<SdlGame>(o);
    ASSERT_TRUE(game_->init());
  }

  std::uint64_t frame() const { return game_->app().world().frame_number(); }

  void click(const char* name) { ASSERT_TRUE(keno::test::click(*game_, name)) << name; }

  void app_event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    game_->handle_event(e);
  }

  std::unique_ptr<SdlGame> game_;
};

TEST_F(AdvertHold, NoFrameRunsAndNoTouchCountsWhileHeldAndTheGameGoesOnWhenLetGo) {
  game_->run_frames(3);
  const std::uint64_t held_at = frame();
  ASSERT_TRUE(game_->audio().has_device());
  game_->hold_for_advert(true);
  EXPECT_TRUE(game_->paused());
  EXPECT_TRUE(game_->audio().paused()) << "the sounds go quiet at once";
  click("Play");
  EXPECT_TRUE(game_->paused()) << "a touch on the advert lets nothing go";
  game_->run_frames(10);
  EXPECT_EQ(frame(), held_at);

  game_->hold_for_advert(false);
  EXPECT_FALSE(game_->paused());
  EXPECT_FALSE(game_->audio().paused());
  game_->run_frames(2);
  EXPECT_EQ(frame(), held_at + 2);
  EXPECT_EQ(game_->app().world().screen(), "GameStart") << "the advert's touch reached the game";
  click("Play");
  game_->run_frames(2);
  EXPECT_EQ(game_->app().world().screen(), "ClassicRoom");
}

TEST_F(AdvertHold, LetGoInTheBackgroundTheGameStaysPausedUntilItIsBack) {
  game_->run_frames(1);
  const std::uint64_t at = frame();
  game_->hold_for_advert(true);
  app_event(SDL_APP_WILLENTERBACKGROUND);
  game_->hold_for_advert(false);
  game_->run_frames(3);
  EXPECT_EQ(frame(), at);
  EXPECT_TRUE(game_->audio().paused());
  game_->hold_for_advert(true);
  app_event(SDL_APP_DIDENTERFOREGROUND);
  game_->run_frames(3);
  EXPECT_EQ(frame(), at) << "back from the background, the advert still holds it";
  game_->hold_for_advert(false);
  game_->run_frames(3);
  EXPECT_EQ(frame(), at + 3);
}

}  // namespace
