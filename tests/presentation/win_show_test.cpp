// The win show over the play screen: which pays it celebrates and how, when
// it goes, and that the game under it plays exactly as without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/layout.hpp"
#include "presentation/win_show.hpp"
#include "runtime/font_metrics.hpp"
#include "runtime/image_table.hpp"
#include "support/paying_support.hpp"

namespace {

using keno::WinTier;
using keno::test::cell;
using keno::test::dollar_file;
using keno::test::Table;
using keno::testing::Harness;
using keno::testing::ImageShot;
namespace layout = keno::layout;

// What a player sees of the show in the last frame drawn: the banner's tier
// (its frame / 2), its box, and the amount its digits spell.
struct Seen {
  bool banner = false;
  int tier = -1;  // 0 ordinary win, 1 big win, 2 top award
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string digits;   // as drawn, commas included
  int show_images = 0;  // every image the show drew
  long amount() const {
    std::string d;
    for (char c : digits)
      if (c != ',') d += c;
    return d.empty() ? -1 : std::stol(d);
  }
};

bool of_the_show(const std::string& image) {
  return image.rfind("win", 0) == 0;
}

Seen seen(const Harness& h) {
  Seen s;
  for (const ImageShot& i : h.images()) {
    if (!of_the_show(i.image)) continue;
    ++s.show_images;
    if (i.image == "winbanner") {
      s.banner = true;
      s.tier = i.frame / 2;
      s.x1 = i.x;
      s.y1 = i.y;
      s.x2 = i.x + 440 * i.xscale;
      s.y2 = i.y + 176 * i.yscale;
    } else if (i.image == "windigits") {
      s.digits += i.frame == 10 ? ',' : static_cast<char>('0' + i.frame);
    }
  }
  return s;
}

int tier_index(WinTier t) {
  return t == WinTier::TopAward ? 2 : t == WinTier::BigWin ? 1 : t == WinTier::Win ? 0 : -1;
}

// The board's box, and the top band along it where the banner settles.
constexpr double board_x1 = layout::board_x, board_y1 = layout::board_y;
constexpr double board_x2 = layout::board_x + 10 * layout::cell_w;
constexpr double board_y2 = layout::board_y + 8 * layout::cell_h;

// Every image of the show stands wholly on the board's frame or in the top
// band above it (inside their border lines): none spills over the paytable
// column, the legend, the tube, the prompt line or the buttons.
bool show_stays_in_its_places(const Harness& h, std::string& what) {
  const auto table = keno::image_table();
  for (const ImageShot& i : h.images()) {
    if (!of_the_show(i.image)) continue;
    const keno::ImageInfo& info = table[static_cast<std::size_t>(keno::find_image(i.image))];
    const double x2 = i.x + info.width * i.xscale, y2 = i.y + info.height * i.yscale;
    const bool on_board = i.x >= board_x1 && x2 <= board_x2 && i.y >= board_y1 && y2 <= board_y2;
    const bool in_band = i.x >= 202 && x2 <= 858 && i.y >= 4 && y2 <= 88;
    const bool flying = i.y < board_y1 && y2 > 88;  // on its way between the two
    if (!on_board && !in_band && !flying) {
      what = i.image + " at " + std::to_string(i.x) + "," + std::to_string(i.y);
      return false;
    }
  }
  return true;
}

bool over_board(const Seen& s) {
  return s.banner && s.x1 < board_x2 && s.x2 > board_x1 && s.y1 < board_y2 && s.y2 > board_y1;
}

// Plays one game to its settlement: `hits` of the `spots` marks drawn,
// declining an offer when one opens. Returns with the frame that settled it
// just drawn.
void play_and_settle(Table& t, int hits) {
  t.play_to_result(hits);
  if (t.h.exists("CancelAdditional")) t.h.touch("CancelAdditional");
  t.h.run_until([&] { return t.s().ispicking == 0; }, 600);
}

// ---------------------------------------------------------------- tiers

TEST(WinTier, ByTheMultipleOfTheBetAndTheTopAwardOfEachSpotCount) {
  struct Case {
    int spots, hits;
    WinTier tier;
  };
  const Case cases[] = {
      {4, 1, WinTier::None},     {10, 3, WinTier::None},    {4, 2, WinTier::Win},
      {7, 5, WinTier::Win},      {10, 7, WinTier::Win},     {8, 6, WinTier::BigWin},
      {6, 5, WinTier::BigWin},   {9, 8, WinTier::BigWin},   {10, 9, WinTier::BigWin},
      {3, 3, WinTier::TopAward}, {5, 5, WinTier::TopAward}, {10, 10, WinTier::TopAward},
      {5, 4, WinTier::Win},      {9, 6, WinTier::Win},      {9, 7, WinTier::BigWin},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keno::win_tier(c.spots, c.hits), c.tier) << c.spots << " spots, " << c.hits;
}

TEST(WinAmountText, SetsThousandsApart) {
  const std::pair<int, const char*> cases[] = {{0, "0"},          {29, "29"},
                                               {999, "999"},      {1000, "1,000"},
                                               {25000, "25,000"}, {1234567, "1,234,567"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(keno::win_amount_text(n), text);
}

// ---------------------------------------------------------------- a game

struct GameCase {
  const char* what;
  int bet, spots, hits;
  WinTier tier;  // None: no show at all
  long paid;
};

class WinShowGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(WinShowGame, CelebratesThePayWithItsTierAndAmount) {
  const GameCase& c = GetParam();
  Table t(c.bet, c.spots);
  t.play_to_result(c.hits);
  // Nothing before the game is paid: not during the draw, not during an offer.
  EXPECT_EQ(seen(t.h).show_images, 0);
  if (t.h.exists("CancelAdditional")) {
    t.h.frame(30);
    EXPECT_EQ(seen(t.h).show_images, 0) << "over the open offer";
    t.h.touch("CancelAdditional");
  }
  // Frame by frame from the settlement: the banner comes in the frame PAID
  // first shows the pay, counts up to exactly that pay, never past it, and
  // leaves the board within four seconds.
  long last = -1;
  int frames_over_board = 0;
  bool began = false;
  for (int f = 0; f < 600; ++f) {
    t.h.frame();
    const Seen s = seen(t.h);
    const bool paid_shown = t.s().paid > 0;
    if (c.tier == WinTier::None) {
      ASSERT_EQ(s.show_images, 0) << "frame " << f;
      continue;
    }
    ASSERT_EQ(s.banner, paid_shown) << "frame " << f;
    if (!s.banner) continue;
    std::string stray;
    ASSERT_TRUE(show_stays_in_its_places(t.h, stray)) << stray << ", frame " << f;
    ASSERT_EQ(s.tier, tier_index(c.tier));
    ASSERT_GE(s.amount(), 0);
    ASSERT_LE(s.amount(), c.paid);
    ASSERT_GE(s.amount(), last) << "the count goes down at frame " << f;
    if (!began) {
      EXPECT_LT(s.amount(), c.paid) << "no count-up";
    }
    began = true;
    last = s.amount();
    frames_over_board += over_board(s);
  }
  EXPECT_EQ(t.s().paid, c.paid);
  if (c.tier == WinTier::None) return;
  EXPECT_EQ(last, c.paid);
  EXPECT_EQ(seen(t.h).digits, keno::win_amount_text(static_cast<int>(c.paid)));
  EXPECT_GT(frames_over_board, 30);
  EXPECT_LE(frames_over_board, 4 * Harness::fps + 30);
  // Settled: inside the top band's border lines, left of the extra-ball slots.
  const Seen s = seen(t.h);
  EXPECT_FALSE(over_board(s));
  EXPECT_GE(s.x1, 202);
  EXPECT_LE(s.x2, layout::extraball_x);
  EXPECT_GE(s.y1, 4);
  EXPECT_LE(s.y2, 88);
  // ... where it covers none of the texts the game draws.
  const keno::TextBox banner{s.x1, s.y1, s.x2, s.y2};
  for (const keno::TextDraw& text : t.h.texts())
    EXPECT_FALSE(keno::text_box(text).intersects(banner)) << '"' << text.text << "\" under it";
}

INSTANTIATE_TEST_SUITE_P(
    Pays, WinShowGame,
    ::testing::Values(GameCase{"a plain loss", 2, 4, 0, WinTier::None, 0},
                      GameCase{"an offer declined that pays nothing", 1, 10, 3, WinTier::None, 0},
                      GameCase{"an ordinary win: 3 of 4 at 5 credits", 5, 4, 3, WinTier::Win, 60},
                      GameCase{"15 times the bet is still ordinary", 10, 7, 5, WinTier::Win, 150},
                      GameCase{"a big win at the multiple: 6 of 8", 1, 8, 6, WinTier::BigWin, 20},
                      GameCase{"a big win: 9 of 10", 3, 10, 9, WinTier::BigWin, 1500},
                      GameCase{"the top award of 3 spots", 1, 3, 3, WinTier::TopAward, 29},
                      GameCase{"10 of 10 at 10 credits", 10, 10, 10, WinTier::TopAward, 25000}),
    [](const ::testing::TestParamInfo<GameCase>& p) { return "case" + std::to_string(p.index); });

// With less motion asked for, every frame of the show is its last: the
// banner settled in the top band with the whole amount, nothing else of the
// show, nothing moving; turned on in the middle of a show, it settles at once.
class WinShowStill : public ::testing::TestWithParam<GameCase> {};

TEST_P(WinShowStill, StandsSettledWithItsAmountFromItsFirstFrame) {
  const GameCase& c = GetParam();
  Table moving(c.bet, c.spots), still(c.bet, c.spots);
  still.h.set_reduced_motion(true);
  for (Table* t : {&moving, &still}) {
    t->play_to_result(c.hits);
    if (t->h.exists("CancelAdditional")) t->h.touch("CancelAdditional");
    t->h.run_until([&] { return t->s().paid > 0; }, 10);
  }
  // The show's images alone: the rules' own animations go on beside it.
  const auto show_images = [](const Harness& h) {
    std::vector<ImageShot> out;
    for (const ImageShot& i : h.images())
      if (of_the_show(i.image)) out.push_back(i);
    return out;
  };
  // The moving show's own settled frame is what the still one shows throughout.
  moving.h.frame(600);
  const std::vector<ImageShot> settled = show_images(moving.h);
  for (int f = 0; f < 300; f += 50) {
    const Seen s = seen(still.h);
    ASSERT_TRUE(s.banner) << "frame " << f;
    EXPECT_EQ(s.show_images, static_cast<int>(s.digits.size()) + 1) << "frame " << f;
    EXPECT_EQ(s.amount(), c.paid) << "frame " << f;
    EXPECT_FALSE(over_board(s)) << "frame " << f;
    const std::vector<ImageShot> now = show_images(still.h);
    ASSERT_EQ(now.size(), settled.size()) << "frame " << f;
    for (std::size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].image, settled[i].image);
      EXPECT_EQ(now[i].frame, settled[i].frame) << now[i].image;
      EXPECT_DOUBLE_EQ(now[i].x, settled[i].x) << now[i].image;
      EXPECT_DOUBLE_EQ(now[i].y, settled[i].y) << now[i].image;
    }
    still.h.frame(50);
  }
}

TEST(WinShowStill, TurnedOnInTheMiddleOfAShowItSettlesAtOnce) {
  Table t(1, 3);
  t.play_to_result(3);
  t.h.frame(10);
  ASSERT_TRUE(over_board(seen(t.h)));
  t.h.set_reduced_motion(true);
  t.h.frame();
  EXPECT_FALSE(over_board(seen(t.h)));
  EXPECT_EQ(seen(t.h).amount(), 29);
}

INSTANTIATE_TEST_SUITE_P(
    Pays, WinShowStill,
    ::testing::Values(GameCase{"an ordinary win", 5, 4, 3, WinTier::Win, 60},
                      GameCase{"a big win", 1, 8, 6, WinTier::BigWin, 20},
                      GameCase{"a top award", 10, 10, 10, WinTier::TopAward, 25000}),
    [](const ::testing::TestParamInfo<GameCase>& p) { return "case" + std::to_string(p.index); });

// ---------------------------------------------------------------- it goes

struct GoCase {
  const char* what;
  void (*act)(Table&);  // what the player does
  bool show_after;      // what a later frame shows
};

class WinShowGoes : public ::testing::TestWithParam<GoCase> {};

TEST_P(WinShowGoes, AtStartEraseQuickPickAndLeavingTheScreen) {
  Table t(2, 5);
  play_and_settle(t, 4);  // 4 of 5: 13 times the bet
  ASSERT_TRUE(seen(t.h).banner);
  t.h.frame(20);  // still over the board
  ASSERT_TRUE(over_board(seen(t.h)));
  GetParam().act(t);
  t.h.frame();
  EXPECT_EQ(seen(t.h).show_images > 0, GetParam().show_after);
  t.h.frame(120);
  EXPECT_EQ(seen(t.h).banner, GetParam().show_after);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WinShowGoes,
    ::testing::Values(GoCase{"START",
                             [](Table& g) {
                               g.queue_draw(0);
                               ASSERT_TRUE(g.h.touch("StartRoll"));
                             },
                             false},
                      // Erase and quick pick act once a bet button has unlocked the board.
                      GoCase{"erase",
                             [](Table& g) {
                               ASSERT_TRUE(g.h.touch("BetOne"));
                               ASSERT_TRUE(g.h.touch("Erase"));
                             },
                             false},
                      GoCase{"quick pick",
                             [](Table& g) {
                               ASSERT_TRUE(g.h.touch("BetMax"));
                               ASSERT_TRUE(g.h.touch("QuickPick"));
                             },
                             false},
                      GoCase{"a bet restart alone keeps it",
                             [](Table& g) { ASSERT_TRUE(g.h.touch("BetOne")); }, true},
                      GoCase{"home",
                             [](Table& g) {
                               ASSERT_TRUE(g.h.touch("HomeButton"));
                               g.h.frame();
                               ASSERT_TRUE(g.h.touch("Play"));
                             },
                             false},
                      GoCase{"back key",
                             [](Table& g) {
                               g.h.back_key();
                               g.h.frame();
                               ASSERT_TRUE(g.h.touch("Play"));
                             },
                             false}),
    [](const ::testing::TestParamInfo<GoCase>& p) { return "way" + std::to_string(p.index); });

TEST(WinShow, StaysThroughABetRestartAndTakesNoTouch) {
  Table t(1, 8);
  play_and_settle(t, 8);  // the top award: the longest stay over the board
  t.h.frame(20);
  Seen s = seen(t.h);
  ASSERT_TRUE(over_board(s));
  // A bet button restarts the bet and unlocks the board; the show stays.
  ASSERT_TRUE(t.h.touch("BetOne"));
  ASSERT_EQ(t.s().gameover, 0);
  s = seen(t.h);
  ASSERT_TRUE(over_board(s));
  // A touch on a hit cell under the banner reaches the cell and unmarks it.
  int under = 0;
  for (int k = 1; k <= 8 && !under; ++k) {
    const double cx = keno::layout::cell_x(k) + layout::cell_w / 2;
    const double cy = keno::layout::cell_y(k) + layout::cell_h / 2;
    if (cx > s.x1 && cx < s.x2 && cy > s.y1 && cy < s.y2) under = k;
  }
  if (!under) {
    // None of 1..8 lies under it: mark one that does and touch it.
    const int k = 45;
    ASSERT_GT(keno::layout::cell_x(k) + 27, s.x1);
    ASSERT_LT(keno::layout::cell_x(k) + 27, s.x2);
    ASSERT_GT(keno::layout::cell_y(k) + 26, s.y1);
    ASSERT_LT(keno::layout::cell_y(k) + 26, s.y2);
    under = k;
  }
  const int before = t.s().numberspicked;
  const auto cell_state = t.s().n[static_cast<std::size_t>(under)];
  t.h.touch_at(keno::layout::cell_x(under) + layout::cell_w / 2,
               keno::layout::cell_y(under) + layout::cell_h / 2);
  EXPECT_NE(t.s().n[static_cast<std::size_t>(under)], cell_state);
  EXPECT_NE(t.s().numberspicked, before);
  EXPECT_TRUE(seen(t.h).banner);
}

// ---------------------------------------------------------------- nothing else changes

// Everything of one frame a rule defines: the texts and rectangles the game
// draws, the sounds, the save file's writes, GameState, and every image that
// is not the show's.
struct Record {
  std::vector<keno::TextDraw> texts;
  std::vector<keno::RectDraw> rects;
  std::vector<std::string> sounds;
  std::vector<std::vector<std::string>> saves;
  keno::GameState state;
  std::vector<std::string> images;
  bool operator==(const Record&) const = default;
};

Record record(Harness& h) {
  Record r{h.texts(), h.rects(), h.take_sounds(), h.take_save_log(), h.state(), {}};
  for (const ImageShot& i : h.images())
    if (!of_the_show(i.image))
      r.images.push_back(i.image + " " + std::to_string(i.frame) + " " + std::to_string(i.x) + "," +
                         std::to_string(i.y));
  return r;
}

// A session of play with the show's every stage in it: a big win watched to
// its settling, a bet restart and touches on the board under the banner, a
// top award cut short by START, a loss, erase and quick pick after a win,
// and the screen left with a win on show.
std::vector<Record> session(bool win_show) {
  const auto dir = keno::test::fresh_dir();
  std::vector<Record> out;
  {
    keno::test::write_file(dir / "savedata.ini", dollar_file());
    Harness h({dir, 3, "", win_show});
    auto go = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        h.frame();
        out.push_back(record(h));
      }
    };
    auto touch = [&](std::string_view name) {
      EXPECT_TRUE(h.touch(name)) << name;
      out.push_back(record(h));
    };
    auto at = [&](int k) {
      h.touch_at(keno::layout::cell_x(k) + 27, keno::layout::cell_y(k) + 26);
      out.push_back(record(h));
    };
    auto draw = [&](std::initializer_list<int> hits) {
      for (int k : hits) h.queue_random({k});
      for (int k = 0; k < 20 - static_cast<int>(hits.size()); ++k) h.queue_random({61 + k});
    };
    h.launch();
    touch("Play");
    go(1);
    touch("BetOne");
    for (int k : {44, 45, 46, 54, 55, 56, 35, 36}) at(k);
    draw({44, 45, 46, 54, 55, 56});  // 6 of 8: a big win, after an offer
    touch("StartRoll");
    go(900);
    if (h.exists("CancelAdditional")) touch("CancelAdditional");
    go(40);
    touch("BetMax");  // restart with the banner over the board
    at(45);
    at(45);
    go(300);
    draw({44, 45, 46, 54, 55, 56, 35, 36});
    touch("StartRoll");
    go(900);
    go(30);
    touch("StartRoll");  // the top award cut short
    go(900);
    touch("Erase");
    go(10);
    touch("BetOne");
    for (int k : {1, 2, 3}) at(k);
    draw({1, 2});
    touch("StartRoll");
    go(900);
    if (h.exists("CancelAdditional")) touch("CancelAdditional");
    go(30);
    touch("QuickPick");
    go(200);
    draw({});
    touch("StartRoll");
    go(900);
    touch("StartRoll");
    go(900);
    if (h.exists("CancelAdditional")) touch("CancelAdditional");
    go(20);
    touch("HomeButton");
    go(5);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

TEST(WinShow, ChangesNothingTheRulesDefineFrameByFrame) {
  const std::vector<Record> with = session(true);
  const std::vector<Record> without = session(false);
  ASSERT_EQ(with.size(), without.size());
  int paid_frames = 0;
  for (std::size_t f = 0; f < with.size(); ++f) {
    paid_frames += with[f].state.paid > 0;
    ASSERT_EQ(with[f].texts, without[f].texts) << "frame " << f;
    ASSERT_EQ(with[f].rects, without[f].rects) << "frame " << f;
    ASSERT_EQ(with[f].sounds, without[f].sounds) << "frame " << f;
    ASSERT_EQ(with[f].saves, without[f].saves) << "frame " << f;
    ASSERT_TRUE(with[f].state == without[f].state) << "frame " << f;
    ASSERT_EQ(with[f].images, without[f].images) << "frame " << f;
  }
  // The session did pay, so the show did run.
  EXPECT_GT(paid_frames, 600);
}

}  // namespace
