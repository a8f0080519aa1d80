// What the screen says in words: the announcements of whole games played by
// touch with forced draws, and the controls with their labels and states.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/screen_description.hpp"
#include "support/paying_support.hpp"

namespace {

using keno::test::cell;
using keno::test::Table;
using Said = std::vector<std::string>;

// "Ball 41" ... for the misses the table draws after the hits.
Said misses(int from, int count) {
  Said out;
  for (int k = 0; k < count; ++k) out.push_back("Ball " + std::to_string(from + k));
  return out;
}

// Takes the first list by value, so it can be extended without touching the caller's copy, and
// nested calls build an expected game in the order it is spoken.
Said concat(Said a, const Said& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// START and the forced draw, to the end of the game (or the offer).
Said play(Table& t, int hits) {
  // Taking the announcements empties the list, so what is returned at the end belongs to this game
  // alone.
  t.h.announcements();
  t.queue_draw(hits);
  t.h.touch("StartRoll");
  // The offer has to end the wait too, since it needs an answer before the game can finish. The
  // outcome of the wait is not checked here, so a test that needs the offer asserts that
  // "Additional" exists.
  t.h.run_until([&] { return t.s().ispicking == 0 || t.h.exists("Additional"); }, 2000);
  return t.h.announcements();
}

// The pointer leads into the vector passed in and is null when no control has that name. It must
// not outlive that vector.
const keno::ControlInfo* control(const std::vector<keno::ControlInfo>& all, std::string_view name) {
  for (const auto& c : all)
    if (c.name == name) return &c;
  return nullptr;
}

TEST(ScreenAnnouncements, AWholeGameSaysEachBallThenTheResult) {
  Table t(5, 8);
  const Said said = play(t, 1);
  // Twenty balls are drawn whatever the hits: one hit leaves 19 misses, 41 to 59, and eight hits
  // leave 12, 41 to 52. The win is 800 credits for each of the 5 bet, hence 4000.
  EXPECT_EQ(said, concat(concat({"Ball 1, hit"}, misses(41, 19)), {"1 of 8 hit, no win"}));
  // The next game says it afresh, and a win says what it paid.
  EXPECT_EQ(play(t, 8), concat(concat({"Ball 1, hit", "Ball 2, hit", "Ball 3, hit", "Ball 4, hit",
                                       "Ball 5, hit", "Ball 6, hit", "Ball 7, hit", "Ball 8, hit"},
                                      misses(41, 12)),
                               {"8 of 8 hit, paid 4000 credits"}));
}

// One answer to the extra draw offer, with the exact announcements it must lead to.
struct OfferCase {
  const char* name;
  const char* touch;
  Said after;  // from the touch on
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class OfferAnnouncements : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferAnnouncements, SayTheOfferItsPriceAndWhatFollows) {
  const OfferCase& c = GetParam();
  Table t(2, 4);  // 4 spots: one hit is one short of a win
  const Said said = play(t, 1);
  ASSERT_TRUE(t.h.exists("Additional"));
  EXPECT_EQ(said.back(),
            "1 of 4 hit. EXTRA DRAW offered: 3 more balls for 2 credits ($2). BUY or NO THANKS");
  // Twenty balls and the offer itself. The result line is not among them, as it is only said once
  // the offer has been answered.
  EXPECT_EQ(said.size(), 21u);
  // Queued before the touch so that the extra balls are known when BUY draws them. Ball 2 is
  // marked, which makes 2 of 4, while 61 and 62 are not. The declined case gets the same queue but
  // must announce no extra ball.
  t.h.queue_random({2, 61, 62});  // one more hit, two misses
  ASSERT_TRUE(t.h.touch(c.touch));
  ASSERT_GT(t.run_to_end(), 0);
  EXPECT_EQ(t.h.announcements(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfferAnnouncements,
    ::testing::Values(
        OfferCase{"Bought",
                  "Additional",
                  {"EXTRA DRAW bought, 3 more balls", "Extra ball 2, hit", "Extra ball 61",
                   "Extra ball 62", "2 of 4 hit, paid 2 credits"}},
        OfferCase{"Declined", "CancelAdditional", {"EXTRA DRAW declined", "1 of 4 hit, no win"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenAnnouncements, TheTopAwardAndTheTopUpBeforeIt) {
  // Bet 2 on 3 spots: all three hit at 29 a credit, which makes the 58 credits below.
  Table t(2, 3, keno::test::dollar_file(30));
  const Said said = play(t, 3);
  // The top-up, twenty balls and the result. Because play() empties the list before START, the
  // top-up has to be said after that touch to be counted here.
  ASSERT_EQ(said.size(), 22u);
  EXPECT_EQ(said.front(), "$500 added to the balance");
  EXPECT_EQ(said.back(), "3 of 3 hit, paid 58 credits");
  // A balance set between frames (as a test or a tool does) is nobody's top-up.
  t.s().credit = 20;
  // The frame gives the announcer its chance to notice the changed balance; without it an empty
  // list would prove nothing.
  t.h.frame();
  EXPECT_EQ(t.h.announcements(), Said{});
}

TEST(ScreenAnnouncements, AnAdBreakSaysItsSummaryAndItsEnd) {
  keno::test::Game g(keno::test::dollar_file(), 1, "Ready");
  auto& h = g.h;
  keno::test::enter_play(h, 1);
  for (int k = 1; k <= 8; ++k) h.touch(cell(k));
  for (int game = 1; game <= 5; ++game) {
    // Emptied before each game, so that after the loop only the fifth game is left: twenty balls,
    // its result and the break's summary, 22 in all.
    h.announcements();
    // Balls 41 to 60 miss all the marks 1 to 8, so five games at $1 wager $5 and win nothing, as
    // the summary must say.
    for (int k = 0; k < 20; ++k) h.queue_random({41 + k});
    ASSERT_TRUE(h.touch("StartRoll"));
    h.run_until([&] { return g.s().ispicking == 0 || h.exists("AdContinue"); }, 2000);
  }
  ASSERT_TRUE(h.exists("AdContinue"));
  const Said said = h.announcements();
  ASSERT_EQ(said.size(), 22u);
  EXPECT_EQ(said[20], "0 of 8 hit, no win");
  EXPECT_EQ(said[21],
            "Ad break. CURRENT SESSION. WAGERED: $5, WON: $0. PAYBACK PERCENTAGE: 0%. CONTINUE "
            "to go on");
  // The break covers the screen: its button is the one control.
  const auto controls = h.controls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].label, "CONTINUE");
  // The cells are described apart from the controls: the board is still reported whole while none
  // of it can be touched.
  EXPECT_EQ(h.describe().cells.size(), 80u);
  ASSERT_TRUE(h.touch("AdContinue"));
  ASSERT_GT(h.run_until([&] { return !h.exists("AdTransparent"); }, 600), 0);
  EXPECT_EQ(h.announcements(), Said{"Ad break over"});
}

TEST(ScreenAnnouncements, SayTheScreenEnteredAndTheSavingNotice) {
  keno::test::Game g;
  auto& h = g.h;
  h.launch();
  h.announcements();
  ASSERT_TRUE(h.touch("Info"));
  h.frame();
  ASSERT_TRUE(h.touch("Return"));
  EXPECT_EQ(h.announcements(), (Said{"Help screen", "Title screen"}));

  namespace fs = std::filesystem;
  // A plain file takes the place of the save folder, so the next attempt to save fails. Touching a
  // denomination is what sets off that save.
  fs::remove_all(g.dir);
  keno::test::write_file(g.dir, "not a folder");
  ASSERT_TRUE(h.touch("De5"));
  EXPECT_EQ(h.announcements(),
            Said{"Progress can't be saved: a file stands where its folder should be"});
  // Only the file is removed and no folder is put back, so the next save has to manage without one
  // before it can report success.
  fs::remove(g.dir);
  ASSERT_TRUE(h.touch("De10"));
  EXPECT_EQ(h.announcements(), Said{"Progress is saved again"});
}

TEST(ScreenAnnouncements, KeepOnlyTheLatestWhenNobodyTakesThem) {
  Table t(1, 8);
  // Four games of twenty balls and a result make at least 84 announcements, and none is taken in
  // between. The oldest must give way while the last result stays.
  for (int game = 0; game < 4; ++game) {
    t.queue_draw(1);
    t.h.touch("StartRoll");
    t.h.run_until([&] { return t.s().ispicking == 0; }, 2000);
  }
  const Said said = t.h.announcements();
  EXPECT_EQ(said.size(), keno::Announcer::kept);
  EXPECT_EQ(said.back(), "1 of 8 hit, no win");
}

// ---- The controls.

TEST(ScreenControls, ThePlayScreenInReadingOrderWithTheirStates) {
  // Neither a bet nor a mark, so START and the cells begin disabled.
  Table t(0, 0);
  auto controls = t.h.controls();
  ASSERT_EQ(controls.size(), 80u + 9u);
  EXPECT_EQ(controls[0].name, "Normal1");
  EXPECT_EQ(controls[0].label, "1");
  EXPECT_EQ(controls[0].role, "cell");
  EXPECT_TRUE(controls[0].disabled);  // no bet yet
  std::vector<std::string> console;
  // The 80 cells come first, so the console's controls start at index 80. Comparing the whole list
  // of labels checks their order as well.
  for (std::size_t i = 80; i < controls.size(); ++i) console.push_back(controls[i].label);
  EXPECT_EQ(console, (std::vector<std::string>{"BET ONE", "BET MAX", "QUICK PICK", "ERASE", "SPEED",
                                               "SOUND", "HOME", "START", "CREDIT"}));
  EXPECT_TRUE(control(controls, "StartRoll")->disabled);
  EXPECT_FALSE(control(controls, "BetOne")->disabled);
  EXPECT_TRUE(control(controls, "SoundOnOff")->pressed);
  EXPECT_EQ(control(controls, "SpeedPick")->value, "speed 3 of 3");
  const keno::Rect start = control(controls, "StartRoll")->area;
  EXPECT_DOUBLE_EQ(start.x1, 734);
  EXPECT_DOUBLE_EQ(start.y1, 550);

  // Through the touches a finger makes, found by their labels.
  ASSERT_TRUE(t.h.touch("BetOne"));
  // The bet has to come before the marks, because the board refuses picks without one.
  for (int k : {5, 6, 7}) ASSERT_TRUE(t.h.touch(cell(k)));
  // The list is a snapshot: it must be fetched again to show what the touches changed.
  controls = t.h.controls();
  EXPECT_FALSE(control(controls, "StartRoll")->disabled);
  EXPECT_TRUE(control(controls, "Normal6")->pressed);
  EXPECT_EQ(control(controls, "Normal6")->value, "marked");
  EXPECT_FALSE(control(controls, "Normal9")->pressed);
  ASSERT_TRUE(t.h.touch("SoundOnOff"));
  // The pointer is into a temporary list that lasts only to the end of this expression, so it is
  // read at once and not kept.
  EXPECT_FALSE(control(t.h.controls(), "SoundOnOff")->pressed);

  const keno::ScreenInfo info = t.h.describe();
  EXPECT_EQ(info.title, "Play");
  ASSERT_EQ(info.cells.size(), 80u);
  // Cells are indexed from 0 and numbered from 1, so index 5 holds number 6.
  EXPECT_EQ(info.cells[5].number, 6);
  EXPECT_EQ(info.cells[5].state, "marked");
  // A missing label gives "?", which fails the comparison with a readable value.
  const auto figure = [&](std::string_view label) {
    for (const auto& f : info.figures)
      if (f.label == label) return f.text;
    return std::string("?");
  };
  // Still the full $500 with a bet of 1 set: the stake is not taken before START.
  EXPECT_EQ(figure("Balance"), "$500");
  EXPECT_EQ(figure("Bet"), "1");
  EXPECT_EQ(figure("Marked"), "3");
  EXPECT_EQ(figure("Denomination"), "$1");
  EXPECT_EQ(info.texts.front(), "MAKE BET - MARK SPOTS AND TOUCH START");
}

TEST(ScreenControls, TheOfferComesFirstAndTheResultShowsOnTheBoard) {
  Table t(2, 4);
  play(t, 1);
  const keno::ScreenInfo info = t.h.describe();
  ASSERT_GE(info.controls.size(), 2u);
  EXPECT_EQ(info.controls[0].label, "NO THANKS");
  EXPECT_EQ(info.controls[1].label, "BUY");
  EXPECT_EQ(info.controls[1].value, "price 2 credits");
  // One cell of each kind: 1 is marked and drawn, 2 marked only, 41 drawn only, and 80 neither.
  EXPECT_EQ(info.cells[0].state, "hit");
  EXPECT_EQ(info.cells[1].state, "marked");
  EXPECT_EQ(info.cells[40].state, "drawn");
  EXPECT_EQ(info.cells[79].state, "free");
  EXPECT_TRUE(control(info.controls, "Normal3")->disabled);  // the board is locked
}

TEST(ScreenControls, TheOtherScreens) {
  keno::test::Game g(keno::test::dollar_file());
  auto& h = g.h;
  h.launch();
  auto info = h.describe();
  EXPECT_EQ(info.title, "Title");
  std::vector<std::string> labels;
  // A star is added to a pressed control, so one comparison covers the labels, their order and the
  // single chosen denomination.
  for (const auto& c : info.controls) labels.push_back(c.label + (c.pressed ? "*" : ""));
  // The bytes C2 A2 are the cent sign in UTF-8.
  EXPECT_EQ(labels, (std::vector<std::string>{"1\xC2\xA2", "2\xC2\xA2", "5\xC2\xA2", "10\xC2\xA2",
                                              "25\xC2\xA2", "50\xC2\xA2", "$1*", "HELP", "PLAY"}));
  EXPECT_EQ(info.figures[0].text, "$500");

  ASSERT_TRUE(h.touch("Info"));
  h.frame();
  info = h.describe();
  ASSERT_EQ(info.controls.size(), 2u);
  ASSERT_EQ(info.texts.size(), 4u);
  // Finding the text at position 0 makes this a test of how the paragraph begins.
  EXPECT_EQ(info.texts[2].rfind("NOTE: You must have a winning draw or be one number shy", 0), 0u);
  // The drawn help text breaks its lines with '#', which must not reach the description.
  EXPECT_EQ(info.texts[0].find('#'), std::string::npos);

  ASSERT_TRUE(h.touch("Stats"));
  h.frame();
  info = h.describe();
  labels.clear();
  // Here a minus marks a disabled control: the first page has nothing before it.
  for (const auto& c : info.controls) labels.push_back(c.label + (c.disabled ? "-" : ""));
  EXPECT_EQ(labels, (std::vector<std::string>{"PREVIOUS-", "RETURN", "NEXT"}));
  EXPECT_NE(std::find(info.texts.begin(), info.texts.end(), "LIFETIME"), info.texts.end());
}

TEST(ScreenDescription, ReadsOnlyAndSerialisesAsDocumented) {
  Table t(1, 3);
  play(t, 0);
  // Clears away what the game itself left behind, so that a save or sound found below could only
  // come from the describing calls.
  t.drain();
  // A copy, not a reference, so that it still holds the old values when compared after the calls.
  const keno::GameState before = t.s();
  const std::string json = t.h.describe_json();
  t.h.controls();
  t.h.announcements();
  EXPECT_EQ(t.s(), before);
  EXPECT_TRUE(t.h.take_save_log().empty());
  EXPECT_TRUE(t.h.take_sounds().empty());

  EXPECT_EQ(json.rfind("{\"screen\":\"ClassicRoom\",\"title\":\"Play\",\"controls\":[", 0), 0u);
  EXPECT_NE(json.find("{\"name\":\"StartRoll\",\"label\":\"START\",\"role\":\"button\","
                      "\"state\":{\"disabled\":false,\"pressed\":false},\"x\":734,\"y\":550,"),
            std::string::npos);
  EXPECT_NE(json.find("{\"name\":\"Normal1\",\"number\":1,\"state\":\"marked\",\"x\":206,\"y\":100,"
                      "\"w\":54,\"h\":52}"),
            std::string::npos);
  EXPECT_NE(json.find("{\"label\":\"Balance\",\"text\":\"$499\"}"), std::string::npos);
  std::size_t numbers = 0;
  // Stepping one past each match lets the next search move on. Only cells carry a "number" key, so
  // the count is that of the board.
  for (std::size_t at = 0; (at = json.find("\"number\":", at)) != std::string::npos; ++at)
    ++numbers;
  EXPECT_EQ(numbers, 80u);
  EXPECT_EQ(json.back(), '}');
  // Quotes and backslashes gain a backslash, and a line feed becomes the two characters \n.
  EXPECT_EQ(keno::to_json(Said{"a \"b\"", "c\\d\n"}), "[\"a \\\"b\\\"\",\"c\\\\d\\n\"]");
}

}  // namespace
