// The stats screen read as a player reads it, after games played with every
// ball known: the figures page, the recall of the last games page by page,
// and the page buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "keno/par_rules.hpp"
#include "keno/par_sheet.hpp"
#include "state/number_text.hpp"
#include "support/record_support.hpp"

namespace {

namespace fs = std::filesystem;
using keno::TextDraw;
using keno::test::KnownGame;
using keno::test::mark;
using keno::test::misses;
using keno::test::Offer;
using keno::test::play_known;

void open_stats(keno::testing::Harness& h) {
  if (h.screen() == "ClassicRoom") h.touch("HomeButton");
  h.frame();
  h.touch("Info");
  h.frame();
  ASSERT_TRUE(h.touch("Stats"));
  h.frame();
  ASSERT_EQ(h.screen(), "StatsRoom");
}

// The text drawn right after `label`: a figure stands beside its label.
std::string after(const std::vector<TextDraw>& texts, const std::string& label) {
  for (std::size_t i = 0; i + 1 < texts.size(); ++i)
    if (texts[i].text == label) return texts[i + 1].text;
  return "<no " + label + ">";
}

bool shows(const std::vector<TextDraw>& texts, const std::string& text) {
  return std::any_of(texts.begin(), texts.end(), [&](const TextDraw& t) { return t.text == text; });
}

// The texts in one line with `t`, left to right.
std::vector<std::string> line_of(const std::vector<TextDraw>& texts, const TextDraw& t) {
  std::vector<const TextDraw*> line;
  for (const TextDraw& u : texts)
    if (u.font == t.font && std::abs(u.y - t.y) < 0.5) line.push_back(&u);
  std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->x < b->x; });
  std::vector<std::string> out;
  for (auto* u : line) out.push_back(u->text);
  return out;
}

// The row of the spot table that begins with `spots`.
std::vector<std::string> spot_row(const std::vector<TextDraw>& texts, int spots) {
  // The row's first cell is the spot count in white, drawn before its figures.
  for (std::size_t i = 0; i + 6 < texts.size(); ++i)
    if (texts[i].text == std::to_string(spots) && texts[i].font == 0 &&
        texts[i].colour == 0xFFFFFF && texts[i + 1].y == texts[i].y)
      return line_of(texts, texts[i]);
  return {};
}

std::string pct(const keno::par::Rational& r) {
  return keno::number_text(r.to_double() * 100) + "%";
}

// Three games of 3 spots at 25 cents: a plain loss at bet 2, a declined win at
// bet 4 (2 hits pay 3 a credit), and a bought extra draw at bet 4 whose one
// extra hit makes every spot hit (29 a credit).
struct ThreeGames : ::testing::Test {
  keno::test::Table t{2, 0, keno::test::denom_file(25)};
  void SetUp() override {
    mark(t.h, {7, 8, 9});
    ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({7, 8, 9}, 20), Offer::None, {}}));
    t.s().bet = 4;  // as BET ONE would leave it, without the bet buttons' restart
    std::vector<int> two = {8, 9};
    for (int k : misses({7, 8, 9}, 40, 18)) two.push_back(k);
    ASSERT_TRUE(play_known(t.h, KnownGame{{}, two, Offer::Decline, {}}));
    ASSERT_TRUE(play_known(t.h, KnownGame{{}, two, Offer::Buy, {1, 7, 2}}));
  }
};

TEST_F(ThreeGames, TheFiguresPageShowsLifetimeSpotsAndSession) {
  open_stats(t.h);
  const auto& texts = t.h.texts();
  EXPECT_EQ(after(texts, "GAMES WON"), "2");
  EXPECT_EQ(after(texts, "GAMES LOST"), "1");
  EXPECT_EQ(after(texts, "BEST WIN"), "$29");     // 4 x 29 credits at 25 cents
  EXPECT_EQ(after(texts, "WIN/LOSS"), "$28.50");  // -0.5 + (3 - 1) + (29 - 1 - 1)
  // Wagered 0.5 + 1 + 2 (the extra draw's price too), won 3 + 29; the net
  // result is the record's too, and here the save file's ball3 agrees.
  const auto sheet = keno::par::compute_sheet(3, keno::par::game_rules());
  const std::vector<std::string> row3 = {"3",
                                         "3",
                                         "$3.50",
                                         "$" + keno::number_text(t.s().ball[3]),
                                         keno::number_text(32 / 3.5 * 100) + "%",
                                         pct(sheet.figures(keno::par::Strategy::Declined).rtp),
                                         pct(sheet.figures(keno::par::Strategy::Optimal).rtp)};
  EXPECT_EQ(spot_row(texts, 3), row3);
  EXPECT_EQ(row3[3], "$28.50");
  // The exact returns are the par sheet's: 81.8647 % and 87.7298 % for 3 spots.
  EXPECT_EQ(row3[5], "81.86%");
  EXPECT_EQ(row3[6], "87.73%");
  // A spot count never played has no return of its own yet.
  const auto row10 = spot_row(texts, 10);
  ASSERT_EQ(row10.size(), 7u);
  EXPECT_EQ(row10[1], "0");
  EXPECT_EQ(row10[4], "-");
  EXPECT_EQ(row10[5], "82.22%");
  EXPECT_EQ(row10[6], "88.07%");
  // This session: the stakes of START (extra-draw prices are not wagers
  // there, as in the ad-break summary) and every pay.
  EXPECT_EQ(after(texts, "WAGERED"), "$2.50");
  EXPECT_EQ(after(texts, "WON"), "$32");
  EXPECT_EQ(after(texts, "PAYBACK"), "1280%");
  EXPECT_TRUE(shows(texts, "PAGE 1 OF 3"));
}

TEST_F(ThreeGames, TheRecallShowsTheGamesNewestFirstTwoAPage) {
  open_stats(t.h);
  t.h.take_sounds();
  ASSERT_TRUE(t.h.touch("StatsNext"));
  EXPECT_EQ(t.h.take_sounds(), std::vector<std::string>{"MenuSelect"});
  t.h.frame();
  const auto& texts = t.h.texts();
  EXPECT_TRUE(shows(texts, "PAGE 2 OF 3"));
  EXPECT_TRUE(shows(texts, "GAME 1 - LAST PLAYED"));
  EXPECT_TRUE(shows(texts, "GAME 2"));
  EXPECT_FALSE(shows(texts, "GAME 3"));
  // The newest game: its draw in order, ten to a line, and its extra balls.
  std::vector<std::string> draw;
  for (const TextDraw& u : texts)
    if (u.text == "DRAW") {
      TextDraw first_line = u;
      first_line.font = 0;
      first_line.y = u.y - 2;
      draw = line_of(texts, first_line);
      break;
    }
  ASSERT_GE(draw.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(draw.begin(), draw.begin() + 4),
            (std::vector<std::string>{"8", "9", "40", "41"}));
  EXPECT_EQ(after(texts, "EXTRA DRAW"), "1");
  EXPECT_EQ(after(texts, "PAID"), "116 CREDITS ($29)");
  EXPECT_EQ(after(texts, "DENOM"), "25\xC2\xA2");
  // The older game on the page was declined.
  int not_bought = 0;
  for (const TextDraw& u : texts) not_bought += u.text == "NOT BOUGHT";
  EXPECT_EQ(not_bought, 1);

  ASSERT_TRUE(t.h.touch("StatsNext"));
  t.h.frame();
  EXPECT_TRUE(shows(t.h.texts(), "GAME 3"));
  EXPECT_TRUE(shows(t.h.texts(), "PAGE 3 OF 3"));
  EXPECT_EQ(after(t.h.texts(), "PAID"), "NOTHING");
  // The last page: NEXT is refused without a sound and shows its greyed look.
  t.h.take_sounds();
  EXPECT_EQ(t.h.frame_of("StatsNext"), 1);
  ASSERT_TRUE(t.h.touch("StatsNext"));
  t.h.frame();
  EXPECT_TRUE(t.h.take_sounds().empty());
  EXPECT_TRUE(shows(t.h.texts(), "PAGE 3 OF 3"));
  // Back to the first page, where PREVIOUS is refused in turn.
  t.h.touch("StatsPrev");
  t.h.touch("StatsPrev");
  EXPECT_EQ(t.h.take_sounds(), (std::vector<std::string>{"MenuSelect", "MenuSelect"}));
  EXPECT_EQ(t.h.frame_of("StatsPrev"), 1);
  EXPECT_EQ(t.h.frame_of("StatsNext"), 0);
  t.h.touch("StatsPrev");
  EXPECT_TRUE(t.h.take_sounds().empty());
  t.h.frame();
  EXPECT_TRUE(shows(t.h.texts(), "PAGE 1 OF 3"));
}

// Each cell of a recalled game's board shows what happened to its number:
// every kind in a look of its own, the same look for every cell of a kind.
TEST_F(ThreeGames, TheBoardOfARecalledGameShowsEachKindOfCellInItsOwnLook) {
  open_stats(t.h);
  t.h.touch("StatsNext");
  t.h.frame();
  const auto& texts = t.h.texts();
  const auto& rects = t.h.rects();
  // The board's numbers are the small texts; the cell is the smallest
  // rectangle under a number's anchor.
  const auto fill_under = [&](int number) {
    for (const TextDraw& u : texts) {
      if (u.text != std::to_string(number) || u.xscale >= 1) continue;
      const keno::RectDraw* best = nullptr;
      for (const keno::RectDraw& r : rects)
        if (u.x > r.x1 && u.x < r.x2 && u.y > r.y1 && u.y < r.y2 &&
            (!best || (r.x2 - r.x1) < (best->x2 - best->x1)))
          best = &r;
      return best ? static_cast<long>(best->colour) : -1L;
    }
    return -2L;
  };
  // The newest game: marks 7 8 9; 8 and 9 drawn; 1 and 2 extra misses, 7 an
  // extra hit; 40 drawn; 80 neither marked nor drawn.
  const long hit = fill_under(8), extra_hit = fill_under(7), extra = fill_under(1),
             drawn = fill_under(40), open = fill_under(80);
  EXPECT_EQ(fill_under(9), hit);
  EXPECT_EQ(fill_under(2), extra);
  EXPECT_EQ(fill_under(41), drawn);
  EXPECT_EQ(fill_under(70), open);
  std::vector<long> looks = {hit, extra_hit, extra, drawn, open};
  for (long l : looks) EXPECT_GE(l, 0);
  std::sort(looks.begin(), looks.end());
  EXPECT_EQ(std::adjacent_find(looks.begin(), looks.end()), looks.end()) << "two kinds look alike";
}

// The kinds differ by the marks inside their cells too, not by colour alone:
// every kind that a ball touched has a pattern of marks of its own.
TEST_F(ThreeGames, TheBoardsKindsDifferByTheirMarksAsWellAsTheirColours) {
  open_stats(t.h);
  t.h.touch("StatsNext");
  t.h.frame();
  const auto& texts = t.h.texts();
  const auto& rects = t.h.rects();
  // The rectangles drawn inside a number's cell, from the cell's corner.
  const auto marks_of = [&](int number) {
    std::vector<std::array<double, 4>> marks;
    for (const TextDraw& u : texts) {
      if (u.text != std::to_string(number) || u.xscale >= 1) continue;
      const keno::RectDraw* cell = nullptr;
      for (const keno::RectDraw& r : rects)
        if (u.x > r.x1 && u.x < r.x2 && u.y > r.y1 && u.y < r.y2 &&
            (!cell || (r.x2 - r.x1) < (cell->x2 - cell->x1)))
          cell = &r;
      if (!cell) break;
      for (const keno::RectDraw& r : rects)
        if (&r != cell && r.x1 >= cell->x1 && r.x2 <= cell->x2 && r.y1 >= cell->y1 &&
            r.y2 <= cell->y2 && r.colour != cell->colour)
          marks.push_back({r.x1 - cell->x1, r.y1 - cell->y1, r.x2 - cell->x1, r.y2 - cell->y1});
      break;
    }
    std::sort(marks.begin(), marks.end());
    return marks;
  };
  // As above: 8 a hit, 7 an extra hit, 1 an extra ball, 40 drawn.
  const auto hit = marks_of(8), extra_hit = marks_of(7), extra = marks_of(1), drawn = marks_of(40);
  EXPECT_EQ(marks_of(9), hit);
  EXPECT_EQ(marks_of(41), drawn);
  EXPECT_TRUE(marks_of(80).empty());
  std::vector<std::vector<std::array<double, 4>>> kinds = {hit, extra_hit, extra, drawn};
  for (const auto& k : kinds) EXPECT_FALSE(k.empty());
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << "two kinds share marks";
}

TEST(StatsScreen, TheTenSpotCountsWithTheGamesOfOneToThreeHitsAsTheRest) {
  keno::test::Game g;
  g.h.launch();
  auto& s = g.s();
  s.ball10games = 20;
  s.ball10h0 = 3;
  s.ball10h[4] = 5;
  s.ball10h[5] = 2;
  s.ball10h[10] = 1;
  open_stats(g.h);
  const auto& texts = g.h.texts();
  const auto column = [&](const std::string& head) {
    for (const TextDraw& u : texts)
      if (u.text == head && u.font == 5)
        for (const TextDraw& v : texts)
          if (v.font == 0 && v.x == u.x && v.y > u.y && v.y < u.y + 30) return v.text;
    return std::string("<none>");
  };
  EXPECT_EQ(column("0"), "3");
  EXPECT_EQ(column("1-3"), "9");
  EXPECT_EQ(column("4"), "5");
  EXPECT_EQ(column("5"), "2");
  EXPECT_EQ(column("9"), "0");
  EXPECT_EQ(column("10"), "1");
}

// A row's figures all come from the record, so a record that lost games
// (deleted, or set aside) shows rows that agree with themselves, and the page
// says how many of the games won and lost they hold. A record as long as the
// save says nothing.
TEST(StatsScreen, ARecordShorterThanTheSaveShowsWholeRowsAndSaysHowManyGamesTheyHold) {
  const fs::path dir = keno::test::fresh_dir();
  const auto play = [&](int games) {
    keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
    keno::test::enter_play(h, 2);
    mark(h, {1, 2, 3, 4});
    for (int i = 0; i < games; ++i)
      ASSERT_TRUE(play_known(h, KnownGame{{}, misses({1, 2, 3, 4}, 10 + i), Offer::None, {}}));
  };
  const auto figures = [&] {
    keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
    h.launch();
    open_stats(h);
    return h.texts();
  };
  play(2);
  auto texts = figures();
  const auto first_five = [](std::vector<std::string> row) {
    row.resize(std::min<std::size_t>(row.size(), 5));
    return row;
  };
  EXPECT_EQ(first_five(spot_row(texts, 4)),
            (std::vector<std::string>{"4", "2", "$0.04", "$-0.04", "0%"}));
  const auto note = [](const std::vector<TextDraw>& ts) {
    for (const TextDraw& t : ts)
      if (t.text.rfind("These rows hold ", 0) == 0) return t.text;
    return std::string();
  };
  EXPECT_EQ(note(texts), "");

  fs::remove(dir / "history.ini");
  texts = figures();
  EXPECT_EQ(after(texts, "GAMES LOST"), "2");
  EXPECT_EQ(first_five(spot_row(texts, 4)), (std::vector<std::string>{"4", "0", "$0", "$0", "-"}));
  EXPECT_EQ(note(texts), "These rows hold 0 of your 2 games");

  play(1);
  EXPECT_EQ(note(figures()), "These rows hold 1 of your 3 games");
  fs::remove_all(dir);
}

TEST(StatsScreen, WithNoGameRecordedTheRecallSaysSo) {
  keno::test::Game g;
  g.h.launch();
  open_stats(g.h);
  EXPECT_TRUE(shows(g.h.texts(), "PAGE 1 OF 2"));
  g.h.touch("StatsNext");
  g.h.frame();
  EXPECT_TRUE(shows(g.h.texts(), "NO GAMES RECORDED YET"));
  EXPECT_EQ(g.h.frame_of("StatsNext"), 1);
}

TEST(StatsScreen, AfterARelaunchTheRecallAndLifetimeStayAndTheSessionStartsAfresh) {
  const fs::path dir = keno::test::fresh_dir();
  {
    keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
    keno::test::enter_play(h, 1);
    mark(h, {1, 2, 3});
    ASSERT_TRUE(play_known(h, KnownGame{{}, misses({1, 2, 3}, 11), Offer::None, {}}));
  }
  keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
  h.launch();
  open_stats(h);
  EXPECT_EQ(after(h.texts(), "GAMES LOST"), "1");
  EXPECT_EQ(after(h.texts(), "WAGERED"), "$0");
  EXPECT_EQ(spot_row(h.texts(), 3).at(1), "1");
  h.touch("StatsNext");
  h.frame();
  EXPECT_TRUE(shows(h.texts(), "GAME 1 - LAST PLAYED"));
  EXPECT_EQ(after(h.texts(), "MARKED"), "3");
  fs::remove_all(dir);
}

}  // namespace
