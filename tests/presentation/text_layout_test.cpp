// Every text of the three screens fits its place: no two texts overlap, none
// leaves the screen, and none runs under a control it does not belong to,
// measured with the widths of the real fonts at their sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_break.hpp"
#include "controls/app.hpp"
#include "game/layout.hpp"
#include "keno/extra_draw.hpp"
#include "keno/play_record.hpp"
#include "runtime/font_metrics.hpp"
#include "runtime/fonts.hpp"
#include "support/test_support.hpp"

namespace {

using keno::TextBox;
using keno::TextDraw;
using keno::test::Game;
namespace layout = keno::layout;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// ---------------------------------------------------------------- the table

TEST(FontMetrics, TableWasMeasuredFromTheShippedFilesAtTheTableSizes) {
  ASSERT_EQ(keno::font_metrics().size(), std::size(keno::fonts));
  for (const keno::FontInfo& f : keno::fonts) {
    const keno::FontMetrics* m = keno::find_font_metrics(f.number);
    ASSERT_NE(m, nullptr) << "font " << f.number;
    EXPECT_EQ(m->file, f.file) << "font " << f.number;
    EXPECT_EQ(m->size, f.size) << "font " << f.number << ": run tools/font_metrics.py";
    const std::string bytes =
        read_file(std::string(KENO_SOURCE_DIR) + "/assets/fonts/" + std::string(f.file));
    ASSERT_FALSE(bytes.empty()) << f.file;
    EXPECT_EQ(keno::fnv1a64(bytes), m->file_hash) << f.file << " is not the measured file";
    // Lines of one text never overlap.
    EXPECT_GE(f.line_height, m->height) << "font " << f.number;
  }
}

TEST(FontMetrics, WidthsAddUpPerCharacterAndScale) {
  const keno::FontMetrics* m = keno::find_font_metrics(0);
  ASSERT_NE(m, nullptr);
  const double one = keno::text_width(0, "W");
  EXPECT_GT(one, 0);
  EXPECT_DOUBLE_EQ(keno::text_width(0, "WW"), 2 * one);
  EXPECT_DOUBLE_EQ(keno::text_width(0, "W", 1.5), 1.5 * one);
  // Proportional faces: an i is narrower than a W.
  EXPECT_LT(keno::text_width(0, "i"), one);
  // The cent sign is one character of its own width, not two unknown bytes.
  EXPECT_DOUBLE_EQ(keno::text_width(1, "5\xC2\xA2"),
                   keno::text_width(1, "5") + keno::find_font_metrics(1)->cent_advance);
  // A multi-line text is as wide as its widest line and one line height per line.
  const TextDraw two{"iii#WWW", 0, 100, 50, 0, keno::Align::Centre, 1, 1};
  const TextBox box = keno::text_box(two);
  EXPECT_DOUBLE_EQ(box.x2 - box.x1, keno::text_width(0, "WWW"));
  EXPECT_DOUBLE_EQ(box.x1, 100 - keno::text_width(0, "WWW") / 2);
  EXPECT_DOUBLE_EQ(box.y2 - box.y1, keno::find_font(0)->line_height + m->height);
}

// ---------------------------------------------------------------- the screens

// Room allowed for what the table leaves out (kerning, a glyph's overhang).
constexpr double slack = 1;

TextBox padded(TextBox b) {
  return {b.x1 - slack, b.y1, b.x2 + slack, b.y2};
}

// A shadow or a copy drawn a pixel off its face is part of that face.
bool same_element(const TextDraw& a, const TextDraw& b) {
  return a.text == b.text && a.font == b.font && std::abs(a.x - b.x) <= 1.5 &&
         std::abs(a.y - b.y) <= 1.5;
}

struct Control {
  std::string name;
  TextBox box;
  int layer;
};

// Every visible picture on screen that is not a backdrop.
std::vector<Control> controls(const keno::World& world) {
  std::vector<Control> out;
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->visible() || o->image() < 0) continue;
    if (o->kind() == "Backdrop") continue;
    const keno::Rect r = o->area();
    out.push_back({o->name(), {r.x1, r.y1, r.x2, r.y2}, o->layer()});
  }
  return out;
}

bool inside(const TextBox& inner, const TextBox& outer) {
  return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 &&
         inner.y2 <= outer.y2;
}

std::string describe(const TextDraw& t, const TextBox& b) {
  std::ostringstream out;
  out << '"' << t.text.substr(0, 40) << "\" font " << t.font << " [" << b.x1 << ", " << b.y1
      << " - " << b.x2 << ", " << b.y2 << "]";
  return out.str();
}

// The ad break's session summary, drawn over its overlay.
bool summary(const TextDraw& t) {
  return t.font == 3 && t.y >= layout::summary_y;
}

// Texts that stand on a control on purpose: the CREDIT field on
// OpenButtonLong, the price on BUY, an extra ball's number in its slot. They
// must lie wholly on it.
std::string host_of(const TextDraw& t, const std::vector<Control>& controls) {
  if (summary(t)) return "AdTransparent";
  if (t.font == 3) return "Additional";
  if (t.y >= layout::strip_text_y && t.x >= layout::openlong_x) return "OpenButtonLong";
  if (t.font == layout::badge_font && t.y < layout::paytable_header_y)
    for (const Control& c : controls)
      if (c.name.rfind("ExtraBall", 0) == 0 && t.x > c.box.x1 && t.x < c.box.x2) return c.name;
  return "";
}

// The font files carry printable ASCII and the cent sign, nothing else
// (tools/install_fonts.sh): any other character would be drawn as a box.
bool in_the_fonts(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) continue;
    if (text.substr(i, 2) != "\xC2\xA2") return false;
    ++i;
  }
  return true;
}

void check_layout(keno::testing::Harness& h, const std::string& what) {
  SCOPED_TRACE(what);
  const auto& texts = h.texts();
  ASSERT_FALSE(texts.empty());
  const TextBox screen{0, 0, layout::screen_width, layout::screen_height};
  const std::vector<Control> on_screen = controls(h.app().world());
  std::vector<TextBox> boxes;
  for (const TextDraw& t : texts) boxes.push_back(padded(keno::text_box(t)));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(in_the_fonts(texts[i].text))
        << describe(texts[i], boxes[i]) << " has a character the fonts lack";
    EXPECT_TRUE(inside(boxes[i], screen)) << describe(texts[i], boxes[i]) << " leaves the screen";
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (same_element(texts[i], texts[j])) continue;
      EXPECT_FALSE(boxes[i].intersects(boxes[j]))
          << describe(texts[i], boxes[i]) << " overlaps " << describe(texts[j], boxes[j]);
    }
    const std::string host = host_of(texts[i], on_screen);
    for (const Control& c : on_screen) {
      // The session summary lies on the ad-break overlay: what the overlay
      // hides does not matter to it, what is drawn over it does. The overlay
      // itself covers the whole play screen, every text included.
      if (summary(texts[i]) && c.layer < layout::layer_ad) continue;
      if (c.name == "AdTransparent" && c.name != host) continue;
      if (c.name == host) {
        EXPECT_TRUE(inside(boxes[i], c.box))
            << describe(texts[i], boxes[i]) << " spills off " << c.name;
        continue;
      }
      EXPECT_FALSE(boxes[i].intersects(c.box))
          << describe(texts[i], boxes[i]) << " runs under " << c.name;
    }
  }
}

// Every figure at its widest.
void widest_figures(keno::GameState& s) {
  s.credit = 99999.99;
  s.overall = -99999.99;
  s.bestwin = 25000;
  s.wins = 1;
  s.losses = 2;  // 33.33%
}

TEST(TextLayout, TitleScreenHeaderAtItsWidest) {
  Game g;
  g.h.launch();
  widest_figures(g.s());
  g.h.frame();
  check_layout(g.h, "title, widest header");
  g.s().bestwin = 99999.99;
  g.s().wins = 2;
  g.s().losses = 1;  // 66.67%
  g.h.frame();
  check_layout(g.h, "title, widest jackpot");
}

// The line saying that progress cannot be saved, with its longest reason,
// beside the header at its widest.
TEST(TextLayout, TitleScreenWithTheSaveNotice) {
  Game g;
  g.h.launch();
  widest_figures(g.s());
  // A file where the save folder should be: every write fails.
  std::filesystem::remove_all(g.dir);
  keno::test::write_file(g.dir, "not a folder");
  ASSERT_TRUE(g.h.touch("De100"));
  g.h.frame();
  int notices = 0;
  for (const TextDraw& t : g.h.texts()) notices += t.text.rfind("Progress can't be saved", 0) == 0;
  ASSERT_EQ(notices, 1);
  check_layout(g.h, "title, save notice");
}

TEST(TextLayout, HelpScreen) {
  Game g;
  g.h.launch();
  g.h.touch("Info");
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "HelpRoom");
  check_layout(g.h, "help");
}

struct PlayCase {
  const char* what;
  int denom, spots, bet, hit, paid, showcredits, ispicking, waitingbonus;
  double credit, session;
  bool offer;        // the offer's banner, decline and BUY are on screen
  bool extra_balls;  // an extra draw has filled the three slots
};

class PlayLayout : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayLayout, NoTextOverlapsAnotherOrAControl) {
  const auto& c = GetParam();
  Game g;
  keno::test::enter_play(g.h);
  auto& s = g.s();
  widest_figures(s);
  s.denom = c.denom;
  s.numberspicked = c.spots;
  s.bet = c.bet;
  s.hit = c.hit;
  s.paid = c.paid;
  s.showcredits = c.showcredits;
  s.ispicking = c.ispicking;
  s.waitingbonus = c.waitingbonus;
  s.credit = c.credit;
  s.credits = c.credit / (c.denom / 100.0);
  s.session = c.session;
  if (c.offer) {
    auto& world = g.h.app().world();
    world.create<keno::BonusFlash>();
    world.create<keno::CancelAdditional>();
    world.create<keno::Additional>();
  }
  if (c.extra_balls) {
    g.h.app().world().create<keno::BonusFlash>();
    s.extraballnumber1 = 80;
    s.extraballnumber2 = 77;
    s.extraballnumber3 = 8;
  }
  g.h.frame();
  check_layout(g.h, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayLayout,
    ::testing::Values(
        PlayCase{"first prompt, 1 cent, most credits", 1, 10, 10, 10, 25000, 1, 0, 0, 99999.99, 0,
                 false, false},
        PlayCase{"second prompt, dollars", 100, 10, 10, 9, 25000, 2, 0, 0, 99999.99, 5, false,
                 false},
        PlayCase{"during a draw, 25 cents", 25, 9, 10, 8, 0, 1, 1, 0, 1234.56, 2.5, false, false},
        PlayCase{"offer open, dollars", 50, 10, 10, 9, 5000, 2, 1, 1, 99999.99, 5, true, false},
        PlayCase{"extra draw running", 5, 10, 10, 9, 0, 1, 1, 1, 99999.99, 5, false, true},
        PlayCase{"nothing marked", 10, 0, 0, 0, 0, 1, 0, 0, 0.01, 0, false, false}));

// Row 10's band and the denomination badge's plate (a part of the backdrop)
// stand apart, and the badge lies on its plate.
TEST(TextLayout, RowTenBandClearsTheBadgePlate) {
  Game g;
  keno::test::enter_play(g.h, 10);
  g.s().numberspicked = 10;
  g.s().hit = 10;
  for (int denom : {1, 25, 100}) {
    g.s().denom = denom;
    g.h.frame();
    ASSERT_EQ(g.h.rects().size(), 1u);
    const keno::RectDraw band = g.h.rects()[0];
    EXPECT_LE(band.y2 + 3, layout::badge_plate_y1) << "the band runs into the plate";
    const TextBox plate{layout::badge_plate_x1, layout::badge_plate_y1, layout::badge_plate_x2,
                        layout::badge_plate_y2};
    int badges = 0;
    for (const TextDraw& t : g.h.texts()) {
      if (t.font != layout::badge_font || t.y < layout::paytable_header_y) continue;
      ++badges;
      EXPECT_TRUE(inside(keno::text_box(t), plate))
          << describe(t, keno::text_box(t)) << " leaves its plate";
    }
    EXPECT_EQ(badges, 2) << "the face and its copy";
    const TextBox marked =
        keno::text_box(*std::find_if(g.h.texts().begin(), g.h.texts().end(),
                                     [](const TextDraw& t) { return t.text == "MARKED"; }));
    EXPECT_GE(marked.y1, layout::column_rule_y) << "MARKED stands above the rule under the badge";
  }
}

// The console's buttons: the seven small ones all one size, every gap the
// same up to START, and the same margin at both ends of the console.
TEST(TextLayout, BottomRowIsEven) {
  Game g;
  keno::test::enter_play(g.h, 1);
  g.h.frame();
  const auto& world = g.h.app().world();
  const char* row[] = {"BetOne",    "BetMax",     "QuickPick",  "Erase",
                       "SpeedPick", "SoundOnOff", "HomeButton", "StartRoll"};
  std::vector<keno::Rect> boxes;
  for (const char* name : row) {
    const keno::Object* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    boxes.push_back(o->area());
  }
  const double width = boxes[0].x2 - boxes[0].x1;
  const double gap = boxes[1].x1 - boxes[0].x2;
  EXPECT_GT(gap, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(row[i]);
    EXPECT_EQ(boxes[i].y1, boxes[0].y1);
    EXPECT_EQ(boxes[i].y2 - boxes[i].y1, boxes[0].y2 - boxes[0].y1);
    if (i + 1 < boxes.size()) {
      EXPECT_EQ(boxes[i].x2 - boxes[i].x1, width);
    }
    if (i > 0) {
      EXPECT_EQ(boxes[i].x1 - boxes[i - 1].x2, gap);
    }
  }
  // The console runs from the screen's left edge to the tube's well at 860.
  EXPECT_EQ(boxes.front().x1, 860 - boxes.back().x2);
}

TEST(TextLayout, AdBreakSummaryAtItsWidest) {
  Game g;
  keno::test::enter_play(g.h, 10);
  auto& s = g.s();
  widest_figures(s);
  s.credits = 9999999;
  s.numberspicked = 10;
  s.ispicking = 1;
  s.sessionwagered = 99999.99;
  s.sessionmoney = 99999.98;  // 99.99%
  auto& world = g.h.app().world();
  world.create<keno::AdTransparent>();
  world.create<keno::AdContinue>();
  g.h.frame();
  int lines = 0;
  for (const TextDraw& t : g.h.texts()) lines += summary(t);
  ASSERT_EQ(lines, 3);
  check_layout(g.h, "ad break");
}

// The stats screen with every figure at its widest, and its recall pages
// full of the widest games: ten two-digit marks, two-digit balls, three extra
// balls, the largest pay.
keno::RecalledGame widest_game(int first_mark) {
  keno::RecalledGame g;
  g.denom = 100;
  g.bet = 10;
  for (int k = 0; k < 10; ++k) g.marks.push_back(first_mark + k);
  for (int k = 0; k < 10; ++k) g.balls[static_cast<std::size_t>(k)] = first_mark + 9 - k;
  for (int k = 10; k < 20; ++k) g.balls[static_cast<std::size_t>(k)] = 88 - first_mark - k;
  g.extra = {97 - first_mark, 96 - first_mark, 95 - first_mark};
  g.bought = true;
  g.hits = 10;
  g.paid = 25000;
  return g;
}

class StatsLayout : public ::testing::TestWithParam<int> {};

TEST_P(StatsLayout, NoTextOverlapsAnotherOrAControl) {
  const int games = GetParam();
  Game g;
  g.h.launch();
  auto& s = g.s();
  widest_figures(s);
  s.wins = 999999;
  s.losses = 999999;
  s.bestwin = 99999.99;
  for (int k = 3; k <= 10; ++k) s.ball[static_cast<std::size_t>(k)] = -99999.99;
  s.ball10games = 999999;
  s.ball10h0 = 99999;
  for (int h = 4; h <= 10; ++h) s.ball10h[static_cast<std::size_t>(h)] = 99999;
  s.sessionwagered = 99999.99;
  s.sessionmoney = 99999.98;
  auto& record = g.h.app().record();
  // Rows of the spot table: the largest sums, and the largest own return
  // (one game of every spot hit at 10 spots).
  record.add(widest_game(11), 0.01, 25);
  for (int k = 1; k < games; ++k) record.add(widest_game(11 + 2 * (k % 3)), 99999.99, 99999.98);
  g.h.touch("Info");
  g.h.frame();
  ASSERT_TRUE(g.h.touch("Stats"));
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "StatsRoom");
  check_layout(g.h, "stats, figures");
  for (int page = 2; g.h.frame_of("StatsNext") == 0; ++page) {
    g.h.touch("StatsNext");
    g.h.frame();
    check_layout(g.h, "stats, page " + std::to_string(page));
  }
}

// No game yet, one game, an odd count (a page with one game) and all ten.
INSTANTIATE_TEST_SUITE_P(Records, StatsLayout, ::testing::Values(0, 1, 9, 10));

}  // namespace
