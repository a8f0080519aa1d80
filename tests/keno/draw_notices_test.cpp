// What the game tells its host of its draws: a draw begins at START and ends
// once its game is over, however it ends, so that a host holds a draw's
// pictures only around one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/paying_support.hpp"

namespace {

using keno::test::Table;
using Notices = std::vector<std::string>;

struct NoticeCase {
  const char* name;
  int spots;
  int hits;
  // From the frame after START to the game's end.
  std::function<void(Table&)> finish;
};

void run_out(Table& t) {
  ASSERT_GE(t.run_to_end(), 0) << "the game never ended";
}

void queue_extra_misses(Table& t) {
  t.h.queue_random({61, 62, 63});
}

class DrawNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(DrawNotices, ADrawBeginsAtStartAndEndsOnceWithItsGame) {
  const NoticeCase& c = GetParam();
  Table t(1, c.spots);
  EXPECT_EQ(t.h.take_draw_notices(), Notices{}) << "before START";
  t.queue_draw(c.hits);
  t.h.touch("StartRoll");
  EXPECT_EQ(t.h.take_draw_notices(), Notices{"begins"});
  c.finish(t);
  EXPECT_EQ(t.h.take_draw_notices(), Notices{"ends"});
  // The next game's draw is a draw of its own.
  t.h.frame(300);
  if (t.h.screen() != "ClassicRoom") return;
  t.queue_draw(0);
  t.h.touch("StartRoll");
  EXPECT_EQ(t.h.take_draw_notices(), Notices{"begins"});
}

void decline_after_a_long_offer(Table& game) {
  ASSERT_GE(game.h.run_until([&] { return game.h.exists("CancelAdditional"); }, 2000), 0);
  // The offer may stay open as long as the player likes: the draw is not
  // over.
  game.h.frame(600);
  EXPECT_EQ(game.h.take_draw_notices(), Notices{});
  game.h.touch("CancelAdditional");
  run_out(game);
}

void buy_the_extra_draw(Table& game) {
  ASSERT_GE(game.h.run_until([&] { return game.h.exists("Additional"); }, 2000), 0);
  queue_extra_misses(game);
  game.h.touch("Additional");
  EXPECT_EQ(game.h.take_draw_notices(), Notices{});
  run_out(game);
}

void leave_while_the_balls_fall(Table& game) {
  game.h.frame(30);
  game.h.touch("HomeButton");
}

void leave_by_the_back_key_at_the_offer(Table& game) {
  ASSERT_GE(game.h.run_until([&] { return game.h.exists("Additional"); }, 2000), 0);
  game.h.back_key();
}

INSTANTIATE_TEST_SUITE_P(
    Games, DrawNotices,
    ::testing::Values(NoticeCase{"PlainLoss", 5, 0, run_out}, NoticeCase{"TopAward", 3, 3, run_out},
                      NoticeCase{"OfferDeclined", 5, 3, decline_after_a_long_offer},
                      NoticeCase{"ExtraDrawBought", 5, 2, buy_the_extra_draw},
                      NoticeCase{"LeftWhileTheBallsFall", 5, 0, leave_while_the_balls_fall},
                      NoticeCase{"LeftByTheBackKeyAtTheOffer", 5, 3,
                                 leave_by_the_back_key_at_the_offer}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
