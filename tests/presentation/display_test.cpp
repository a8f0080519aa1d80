// The play screen's texts: counters, badge, prompt, paytable column, hit band,
// the idle advertisement for the extra draw and the price on BUY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controls/app.hpp"
#include "controls/screens.hpp"
#include "game/paytable.hpp"
#include "keno/extra_draw.hpp"
#include "presentation/display.hpp"
#include "support/test_support.hpp"
#include "testing/headless.hpp"

namespace {

using keno::Align;
using keno::TextDraw;
using keno::test::Game;

constexpr std::uint32_t white = 0xFFFFFF, yellow = 0xFFFF00, red = 0xFF0000;

struct Screen : Game {
  Screen() {
    keno::test::enter_play(h);
    h.take_sounds();
    h.take_save_log();
  }
  // Redraws with the state as a test has set it.
  const std::vector<TextDraw>& draw() {
    h.frame();
    return h.texts();
  }
  std::vector<const TextDraw*> all(const std::string& text) {
    std::vector<const TextDraw*> out;
    for (const TextDraw& t : h.texts())
      if (t.text == text) out.push_back(&t);
    return out;
  }
  const TextDraw* find(const std::string& text) {
    auto found = all(text);
    return found.empty() ? nullptr : found.front();
  }
  // Index of the first text drawn with that string, -1 when none.
  int index_of(const std::string& text) {
    const auto& texts = h.texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (texts[i].text == text) return static_cast<int>(i);
    return -1;
  }
  // The paytable column as drawn, found by its headers: "HITS" on the
  // column's left side, "WIN" on its right side; the rows are the other white
  // font-0 texts left-aligned where "HITS" is and right-aligned where "WIN"
  // is, paired by height, top to bottom ("?" for a side that is missing).
  struct Row {
    std::string hits, amount;
    double y;
  };
  struct Column {
    const TextDraw* hits = nullptr;
    const TextDraw* win = nullptr;
    std::vector<Row> rows;
  };
  Column column() {
    Column c{find("HITS"), find("WIN"), {}};
    if (!c.hits || !c.win) return c;
    const auto side = [&](const TextDraw& t, const TextDraw* header) {
      return &t != header && t.font == 0 && t.colour == white && t.align == header->align &&
             t.x == header->x;
    };
    for (const TextDraw& t : h.texts())
      if (side(t, c.hits)) c.rows.push_back({t.text, "?", t.y});
    for (const TextDraw& t : h.texts()) {
      if (!side(t, c.win)) continue;
      auto row =
          std::find_if(c.rows.begin(), c.rows.end(), [&](const Row& r) { return r.y == t.y; });
      if (row == c.rows.end())
        c.rows.push_back({"?", t.text, t.y});
      else
        row->amount = t.text;
    }
    std::sort(c.rows.begin(), c.rows.end(), [](const Row& a, const Row& b) { return a.y < b.y; });
    return c;
  }
  std::vector<std::pair<std::string, std::string>> rows() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Row& r : column().rows) out.emplace_back(r.hits, r.amount);
    return out;
  }
  // The heights of the ten rows, measured with ten spots marked.
  std::vector<double> row_heights() {
    const int spots = s().numberspicked;
    s().numberspicked = 10;
    draw();
    std::vector<double> out;
    for (const Row& r : column().rows) out.push_back(r.y);
    s().numberspicked = spots;
    return out;
  }
  std::vector<keno::RectDraw> red_rects() {
    std::vector<keno::RectDraw> out;
    for (const auto& r : h.rects())
      if (r.colour == red) out.push_back(r);
    return out;
  }
};

void expect_style(const TextDraw* t, int font, std::uint32_t colour, Align align) {
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->font, font) << t->text;
  EXPECT_EQ(t->colour, colour) << t->text;
  EXPECT_EQ(t->align, align) << t->text;
  EXPECT_EQ(t->xscale, 1) << t->text;
  EXPECT_EQ(t->yscale, 1) << t->text;
}

// ---------------------------------------------------------------- paytable

struct PaytableCase {
  int spots, bet;
  std::vector<std::pair<std::string, std::string>> rows;
};

class PaytableColumn : public ::testing::TestWithParam<PaytableCase> {};

TEST_P(PaytableColumn, ShowsTheBetTimesTheMultiplierForEveryRowUpToTheSpots) {
  const auto& c = GetParam();
  Screen p;
  p.s().numberspicked = c.spots;
  p.s().bet = c.bet;
  p.draw();
  EXPECT_EQ(p.rows(), c.rows);
  // The headers stand whatever is marked, on one line at the left edge of
  // the 960-wide screen.
  const auto column = p.column();
  expect_style(column.hits, 0, white, Align::Left);
  expect_style(column.win, 0, white, Align::Right);
  EXPECT_EQ(column.hits->y, column.win->y);
  EXPECT_LT(column.hits->x, column.win->x);
  EXPECT_LT(column.win->x, 960.0 / 3);
  // The rows one under the other below the header, 22 units apart.
  for (std::size_t i = 0; i < column.rows.size(); ++i) {
    const double above = i == 0 ? column.hits->y : column.rows[i - 1].y;
    if (i == 0)
      EXPECT_GT(column.rows[i].y, above);
    else
      EXPECT_EQ(column.rows[i].y - above, 22) << "row " << i + 1;
  }
}

using Rows = std::vector<std::pair<std::string, std::string>>;
INSTANTIATE_TEST_SUITE_P(
    Cases, PaytableColumn,
    ::testing::Values(
        PaytableCase{0, 5, {}}, PaytableCase{1, 5, Rows{{"1", "0"}}},
        PaytableCase{2, 10, Rows{{"1", "0"}, {"2", "0"}}},
        PaytableCase{3, 10, Rows{{"1", "0"}, {"2", "30"}, {"3", "290"}}},
        PaytableCase{3, 0, Rows{{"1", "0"}, {"2", "0"}, {"3", "0"}}},
        PaytableCase{
            6, 2, Rows{{"1", "0"}, {"2", "0"}, {"3", "8"}, {"4", "14"}, {"5", "50"}, {"6", "400"}}},
        PaytableCase{10, 1,
                     Rows{{"1", "0"},
                          {"2", "0"},
                          {"3", "0"},
                          {"4", "3"},
                          {"5", "5"},
                          {"6", "8"},
                          {"7", "14"},
                          {"8", "40"},
                          {"9", "500"},
                          {"10", "2500"}}},
        PaytableCase{10, 10,
                     Rows{{"1", "0"},
                          {"2", "0"},
                          {"3", "0"},
                          {"4", "30"},
                          {"5", "50"},
                          {"6", "80"},
                          {"7", "140"},
                          {"8", "400"},
                          {"9", "5000"},
                          {"10", "25000"}}}));

TEST(PaytableColumn, FollowsTheBetTheMomentItChanges) {
  Screen p;
  p.s().numberspicked = 4;
  p.s().bet = 1;
  p.draw();
  EXPECT_EQ(p.rows()[3].second, "31");
  p.s().bet = 2;
  p.draw();
  EXPECT_EQ(p.rows()[3].second, "62");
}

// ---------------------------------------------------------------- hit band

struct BandCase {
  int hit, spots;
  int lit_row;  // 0: no band
};

class HitBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(HitBand, LightsTheRowOfTheHitCountOnlyWhereItWinsOrFallsOneShort) {
  const auto& c = GetParam();
  Screen p;
  p.s().bet = 1;
  p.s().numberspicked = c.spots;
  p.s().hit = c.hit;
  const std::vector<double> row_y = p.row_heights();
  ASSERT_EQ(row_y.size(), 10u);
  p.draw();
  const auto column = p.column();
  const auto bands = p.red_rects();
  if (c.lit_row == 0) {
    EXPECT_TRUE(bands.empty());
    return;
  }
  ASSERT_EQ(bands.size(), 1u);
  const auto& b = bands[0];
  const double row_top = row_y[static_cast<std::size_t>(c.lit_row - 1)];
  // Behind the text of that row: a little less than its 22 units tall,
  // within them, across the column's full width.
  EXPECT_GE(b.y1, row_top);
  EXPECT_LE(b.y2, row_top + 22);
  EXPECT_GT(b.y2 - b.y1, 22 / 2);
  EXPECT_LT(b.y2 - b.y1, 22);
  EXPECT_LE(b.x1, column.hits->x);
  EXPECT_GE(b.x2, column.win->x);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitBand,
                         ::testing::Values(BandCase{0, 5, 0}, BandCase{1, 3, 1}, BandCase{1, 5, 1},
                                           BandCase{1, 6, 0}, BandCase{1, 10, 0}, BandCase{2, 9, 2},
                                           BandCase{2, 10, 0}, BandCase{3, 10, 3},
                                           BandCase{10, 10, 10},
                                           // Fewer rows listed than the hit count:
                                           // spots unmarked after a game.
                                           BandCase{5, 2, 5}, BandCase{4, 0, 4}));

// ---------------------------------------------------------------- badge

class Badge : public ::testing::TestWithParam<std::pair<int, std::string>> {};

TEST_P(Badge, IsABlackFaceOverAYellowCopyOnePixelRightAndDown) {
  Screen p;
  p.s().denom = GetParam().first;
  const std::vector<double> row_y = p.row_heights();
  ASSERT_EQ(row_y.size(), 10u);
  p.draw();
  const auto column = p.column();
  const auto badge = p.all(GetParam().second);
  ASSERT_EQ(badge.size(), 2u);
  // The copy first, so the face lies over it.
  const TextDraw& copy = *badge[0];
  const TextDraw& face = *badge[1];
  expect_style(&copy, 1, yellow, Align::Centre);
  expect_style(&face, 1, 0x000000, Align::Centre);
  EXPECT_EQ(copy.x, face.x + 1);
  EXPECT_EQ(copy.y, face.y + 1);
  // Below the paytable column, whose width it shares, and above MARKED.
  EXPECT_GT(face.x, column.hits->x);
  EXPECT_LT(face.x, column.win->x);
  EXPECT_GT(face.y, row_y.back());
  ASSERT_NE(p.find("MARKED"), nullptr);
  EXPECT_LT(face.y, p.find("MARKED")->y);
}

INSTANTIATE_TEST_SUITE_P(Cases, Badge,
                         ::testing::Values(std::pair{1, std::string("1\xC2\xA2")},
                                           std::pair{25, std::string("25\xC2\xA2")},
                                           std::pair{50, std::string("50\xC2\xA2")},
                                           std::pair{100, std::string("$1")}));

// ---------------------------------------------------------------- counters

TEST(Counters, LabelsInFontFiveAndYellowValuesRightAlignedAtTheirFields) {
  Screen p;
  auto& s = p.s();
  s.bet = 7;
  s.paid = 350;
  s.credits = 48750;
  s.numberspicked = 8;
  s.hit = 5;
  s.denom = 25;
  p.draw();
  struct Field {
    const char* label;
    std::string value;
  };
  const Field fields[] = {
      {"BET", "7"}, {"PAID", "350"}, {"CREDIT", "48750"}, {"MARKED", "8"}, {"HIT", "5"},
  };
  std::map<std::string, std::pair<const TextDraw*, const TextDraw*>> drawn;
  for (const Field& f : fields) {
    const TextDraw* label = p.find(f.label);
    expect_style(label, 5, white, Align::Left);
    // The value is the yellow text of that line, right-aligned after its label.
    const TextDraw* value = nullptr;
    for (const TextDraw& t : p.h.texts())
      if (t.colour == yellow && t.font == 0 && std::abs(t.y - label->y) <= 4 && t.x > label->x &&
          (!value || t.x < value->x))
        value = &t;
    ASSERT_NE(value, nullptr) << f.label;
    EXPECT_EQ(value->text, f.value) << f.label;
    expect_style(value, 0, yellow, Align::Right);
    drawn[f.label] = {label, value};
  }
  // BET, PAID and CREDIT: a strip along the bottom, left to right, each value
  // before the next label.
  const auto& [bet, bet_value] = drawn["BET"];
  const auto& [paid, paid_value] = drawn["PAID"];
  const auto& [credit, credit_value] = drawn["CREDIT"];
  EXPECT_EQ(bet->y, paid->y);
  EXPECT_EQ(paid->y, credit->y);
  EXPECT_GT(bet->y, 640 * 3 / 4);
  EXPECT_LT(bet_value->x, paid->x);
  EXPECT_LT(paid_value->x, credit->x);
  // MARKED and HIT below the badge.
  const TextDraw* badge = p.find("25\xC2\xA2");
  ASSERT_NE(badge, nullptr);
  EXPECT_GT(drawn["MARKED"].first->y, badge->y);
  EXPECT_GT(drawn["HIT"].first->y, badge->y);
}

struct CreditCase {
  int showcredits;
  double credit, credits;
  std::string text;
};

class CreditField : public ::testing::TestWithParam<CreditCase> {};

TEST_P(CreditField, ShowsCreditsOrDollars) {
  const auto& c = GetParam();
  Screen p;
  p.s().showcredits = c.showcredits;
  p.s().credit = c.credit;
  p.s().credits = c.credits;
  p.draw();
  const TextDraw* t = p.find(c.text);
  expect_style(t, 0, yellow, Align::Right);
  // On CREDIT's line, after its label.
  const TextDraw* label = p.find("CREDIT");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(t->y, label->y, 4);
  EXPECT_GT(t->x, label->x);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreditField,
                         ::testing::Values(CreditCase{1, 512.5, 51250, "51250"},
                                           CreditCase{2, 512.5, 51250, "$512.50"},
                                           CreditCase{2, 500, 50000, "$500"},
                                           CreditCase{3, 499.99, 49999, "$499.99"}));

// ---------------------------------------------------------------- prompt

struct PromptCase {
  int ispicking;
  double session;
  const char* prompt;  // nullptr: none
};

class Prompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Prompt, StandsOnlyWhileNoGameRuns) {
  const auto& c = GetParam();
  Screen p;
  p.s().ispicking = c.ispicking;
  p.s().session = c.session;
  p.draw();
  const TextDraw* first = p.find("MAKE BET - MARK SPOTS AND TOUCH START");
  const TextDraw* again = p.find("CHANGE BET OR TOUCH START");
  if (!c.prompt) {
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(again, nullptr);
    return;
  }
  // Exactly one of the two, the one for this visit.
  EXPECT_EQ((first != nullptr) + (again != nullptr), 1);
  const TextDraw* shown = p.find(c.prompt);
  expect_style(shown, 0, white, Align::Centre);
  // Centred between the paytable column and the tube.
  const auto column = p.column();
  ASSERT_NE(column.win, nullptr);
  EXPECT_EQ(shown->x, (column.win->x + p.h.position_of("Tube").first) / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Prompt,
                         ::testing::Values(PromptCase{0, 0,
                                                      "MAKE BET - MARK SPOTS AND TOUCH START"},
                                           PromptCase{0, 0.25, "CHANGE BET OR TOUCH START"},
                                           PromptCase{1, 0, nullptr}, PromptCase{1, 3, nullptr}));

TEST(Prompt, ChangesAtTheFirstStartAndHidesUntilTheGameEnds) {
  Screen p;
  p.s().bet = 1;
  for (int k : {1, 2, 3}) p.h.touch("Normal" + std::to_string(k));
  p.draw();
  EXPECT_NE(p.find("MAKE BET - MARK SPOTS AND TOUCH START"), nullptr);
  // No hit at all: a plain loss, which ends the game without an offer.
  p.h.queue_random(
      {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79});
  p.h.touch("StartRoll");
  EXPECT_EQ(p.s().ispicking, 1);
  EXPECT_EQ(p.find("MAKE BET - MARK SPOTS AND TOUCH START"), nullptr);
  EXPECT_EQ(p.find("CHANGE BET OR TOUCH START"), nullptr);
  // Through the draw the prompt stays away; it returns when the game is over.
  const int frames = p.h.run_until([&] { return p.s().ispicking == 0; }, 5000);
  ASSERT_GT(frames, 0);
  p.draw();
  EXPECT_NE(p.find("CHANGE BET OR TOUCH START"), nullptr);
}

// ---------------------------------------------------------------- idle advertisement

TEST(IdleAdvert, FourRedShadowsStretchedThenTheFourFacesWhileNoOfferIsOpen) {
  Screen p;
  p.draw();
  struct Line {
    std::string text;
    int font;
    std::uint32_t face;
  };
  const Line lines[] = {{"Highlighted Pays Offer", 2, white},
                        {"EXTRA DRAW", 1, yellow},
                        {"Option To Buy", 2, white},
                        {"3 Extra Balls", 2, white}};
  std::vector<int> shadows, faces;
  double last_y = -1;
  for (const Line& l : lines) {
    const auto drawn = p.all(l.text);
    ASSERT_EQ(drawn.size(), 2u) << l.text;
    const TextDraw& shadow = *drawn[0];
    const TextDraw& face = *drawn[1];
    EXPECT_EQ(shadow.colour, red);
    EXPECT_EQ(shadow.font, l.font);
    EXPECT_EQ(shadow.align, Align::Centre);
    EXPECT_DOUBLE_EQ(shadow.xscale, 1.01);
    EXPECT_DOUBLE_EQ(shadow.yscale, 1.05);
    EXPECT_LE(std::abs(shadow.x - face.x), 1.5);
    EXPECT_LE(std::abs(shadow.y - face.y), 1.5);
    expect_style(&face, l.font, l.face, Align::Centre);
    // One under the other, above the paytable header.
    EXPECT_GT(face.y, last_y);
    EXPECT_LT(face.y, p.column().hits->y);
    last_y = face.y;
    shadows.push_back(static_cast<int>(drawn[0] - p.h.texts().data()));
    faces.push_back(static_cast<int>(drawn[1] - p.h.texts().data()));
  }
  for (int s : shadows)
    for (int f : faces) EXPECT_LT(s, f);
}

TEST(IdleAdvert, IsHiddenWhileAnOfferIsOpenOrBought) {
  Screen p;
  p.s().waitingbonus = 1;
  p.draw();
  for (const char* t : {"Highlighted Pays Offer", "EXTRA DRAW", "Option To Buy", "3 Extra Balls"})
    EXPECT_EQ(p.find(t), nullptr) << t;
  p.s().waitingbonus = 0;
  p.draw();
  EXPECT_EQ(p.all("EXTRA DRAW").size(), 2u);
}

// ---------------------------------------------------------------- price on BUY

TEST(Price, TheBetInDarkRedCentredOnBuyWhileItIsShown) {
  Screen p;
  p.s().bet = 8;
  p.s().waitingbonus = 1;
  p.draw();
  for (const TextDraw& t : p.h.texts()) EXPECT_NE(t.font, 3) << "no price without BUY";
  auto& buy = p.h.app().world().create<keno::Additional>();
  p.draw();
  const TextDraw* price = nullptr;
  for (const TextDraw& t : p.h.texts())
    if (t.font == 3) price = &t;
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->text, "8");
  expect_style(price, 3, 0xDF0000, Align::Centre);
  const keno::Rect r = buy.area();
  EXPECT_DOUBLE_EQ(price->x, (r.x1 + r.x2) / 2);
  EXPECT_GT(price->y, r.y1);
  EXPECT_LT(price->y, r.y2);
  // Touching BUY takes it away, and the price with it.
  p.h.app().world().remove(buy);
  p.draw();
  for (const TextDraw& t : p.h.texts()) EXPECT_NE(t.font, 3);
}

// ---------------------------------------------------------------- order and purity

TEST(Display, DrawsItsItemsInOrderLaterOnesOverEarlierOnes) {
  Screen p;
  p.s().denom = 25;
  p.s().numberspicked = 3;
  p.s().bet = 4;
  p.s().credits = 2000;
  p.s().paid = 5;
  p.h.app().world().create<keno::Additional>();
  p.draw();
  const int label = p.index_of("BET");
  const int badge = p.index_of("25\xC2\xA2");
  const int counter = p.index_of("2000");
  const int prompt = p.index_of("MAKE BET - MARK SPOTS AND TOUCH START");
  const int header = p.index_of("HITS");
  const int row = p.index_of("116");  // 3 hits at a bet of 4
  const int shadow = p.index_of("Highlighted Pays Offer");
  int price = -1;
  for (std::size_t i = 0; i < p.h.texts().size(); ++i)
    if (p.h.texts()[i].font == 3) price = static_cast<int>(i);
  EXPECT_GE(label, 0);
  EXPECT_LT(label, badge);
  EXPECT_LT(badge, counter);
  EXPECT_LT(counter, prompt);
  EXPECT_LT(prompt, header);
  EXPECT_LT(header, row);
  EXPECT_LT(row, shadow);
  EXPECT_LT(shadow, price);
}

TEST(Display, WritesNothing) {
  Screen p;
  auto& s = p.s();
  s.numberspicked = 10;
  s.bet = 10;
  s.hit = 7;
  s.showcredits = 2;
  s.session = 3;
  p.h.app().world().create<keno::Additional>();
  p.h.frame();
  p.h.take_sounds();
  p.h.take_save_log();
  unsigned char before[sizeof(keno::GameState)];
  std::memcpy(before, &s, sizeof before);
  keno::testing::RecordingCanvas canvas;
  for (int i = 0; i < 3; ++i) keno::draw_play_display(p.h.app().context(), canvas);
  EXPECT_EQ(std::memcmp(before, &s, sizeof before), 0);
  EXPECT_TRUE(p.h.take_sounds().empty());
  EXPECT_TRUE(p.h.take_save_log().empty());
  EXPECT_FALSE(canvas.texts.empty());
}

// The display kept from frame to frame is, every frame, the display drawn
// afresh: a change of anything it shows makes it again.
TEST(Display, KeptFromFrameToFrameIsTheDisplayDrawnAfresh) {
  Screen p;
  auto& s = p.s();
  keno::Object* buy = nullptr;
  using Change = std::function<void()>;
  const std::vector<std::pair<const char*, Change>> changes = {
      {"nothing", [] {}},
      {"numberspicked", [&] { s.numberspicked = 6; }},
      {"hit", [&] { s.hit = 3; }},
      {"bet", [&] { s.bet = 4; }},
      {"paid", [&] { s.paid = 120; }},
      {"credit", [&] { s.credit = 123.45; }},
      {"showcredits", [&] { s.showcredits = 2; }},
      {"credits", [&] { s.credits = 99; }},
      {"denom", [&] { s.denom = 25; }},
      {"ispicking", [&] { s.ispicking = 1; }},
      {"ispicking back", [&] { s.ispicking = 0; }},
      {"session", [&] { s.session = 5; }},
      {"waitingbonus", [&] { s.waitingbonus = 1; }},
      {"buy shown", [&] { buy = &p.h.app().world().create<keno::Additional>(); }},
      {"buy moved", [&] { buy->set_x(buy->x() + 10); }},
      {"credit -0", [&] { s.credit = -0.0; }},
      {"buy gone", [&] { p.h.app().world().remove(*buy); }},
  };
  for (const auto& [name, change] : changes) {
    change();
    p.h.frame();
    keno::testing::RecordingCanvas fresh;
    keno::draw_play_display(p.h.app().context(), fresh);
    EXPECT_EQ(p.h.texts(), fresh.texts) << name;
    EXPECT_EQ(p.h.rects(), fresh.rects) << name;
  }
}

}  // namespace

namespace {

// A text that reads a field the play display never read (the extra draws
// won) is made again when that field changes, with nothing else told of it:
// what a kept drawing is keyed on is what it read.
TEST(Display, AKeptTextThatReadsANewFieldIsMadeAgainWhenItChanges) {
  Screen p;
  auto& s = p.s();
  keno::KeptDrawing kept([](keno::DisplayReads& in, keno::Canvas& canvas) {
    keno::draw_play_display(in, canvas);
    canvas.text({"won " + std::to_string(in(&keno::GameState::extrawins)), 0, 10, 10});
  });
  const auto last_text = [&] {
    keno::testing::RecordingCanvas canvas;
    kept.draw(p.h.app().context(), canvas);
    return canvas.texts.back().text;
  };
  s.extrawins = 2;
  EXPECT_EQ(last_text(), "won 2");
  EXPECT_EQ(last_text(), "won 2");
  s.extrawins = 3;
  EXPECT_EQ(last_text(), "won 3");
  s.extrachances = 9;  // read by nobody: the kept texts stand
  EXPECT_EQ(last_text(), "won 3");
}

}  // namespace
