// The screens: the ways between them with their sounds, guards and
// resets, the back key, the title header and the help text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_break.hpp"
#include "controls/app.hpp"
#include "controls/focus.hpp"
#include "support/test_support.hpp"

namespace {

using keno::Align;
using keno::TextDraw;
using keno::test::Game;
using Sounds = std::vector<std::string>;

// ---------------------------------------------------------------- navigation

enum class From { Title, Help, Play, Stats };

// One way off a screen: where it starts, what sets it off, and what must be heard, cleared and
// shown next.
struct Route {
  const char* name;
  From from;
  const char* trigger;  // an object to touch, or nullptr for the back key
  // The value given to the music setting: 1 in the ordinary cases, 2 in those named SoundOff.
  int music;
  // The exact list expected, so an empty one demands silence.
  Sounds sounds;
  bool resets;          // hit, bet, paid and gameover cleared
  const char* goes_to;  // nullptr: the app ends
};

// Starts the app and walks to the wanted screen. Stats can only be reached through Help, so that
// way needs a frame after "Info" before "Stats" is there to touch.
void go(Game& g, From from) {
  g.h.launch();
  if (from == From::Help || from == From::Stats) g.h.touch("Info");
  if (from == From::Play) g.h.touch("Play");
  g.h.frame();
  if (from == From::Stats) {
    g.h.touch("Stats");
    g.h.frame();
  }
}

class Navigation : public ::testing::TestWithParam<Route> {};

TEST_P(Navigation, EveryWayOffAScreen) {
  const Route& r = GetParam();
  Game g;
  go(g, r.from);
  auto& s = g.s();
  // Set after arriving, so the walk cannot alter them, and all nonzero, so that a reset shows.
  s.music = r.music;
  s.hit = 4;
  s.bet = 3;
  s.paid = 12;
  s.gameover = 1;
  // Drops the sounds and saves made on the way here, leaving only those of the step under test.
  g.h.take_sounds();
  g.h.take_save_log();
  const std::string before = g.h.screen();
  if (r.trigger)
    ASSERT_TRUE(g.h.touch(r.trigger));
  else
    g.h.back_key();
  // Read before the next frame, so the sound must come with the press itself.
  EXPECT_EQ(g.h.take_sounds(), r.sounds);
  // The resets are made before the change, whatever the next screen does.
  EXPECT_EQ(s.hit == 0 && s.bet == 0 && s.paid == 0 && s.gameover == 0, r.resets);
  // The combined check above only shows that not all four were cleared, so hit and bet are also
  // checked for their own values.
  if (!r.resets) {
    EXPECT_EQ(s.hit, 4);
    EXPECT_EQ(s.bet, 3);
  }
  // The change of screen takes effect with this frame.
  g.h.frame();
  // When the app ends no other screen may appear: the quit is requested and the old screen stays.
  if (!r.goes_to) {
    EXPECT_TRUE(g.h.quit_requested());
    EXPECT_EQ(g.h.screen(), before);
  } else {
    EXPECT_FALSE(g.h.quit_requested());
    EXPECT_EQ(g.h.screen(), r.goes_to);
  }
  // Leaving writes nothing: every saved value was written when it changed.
  EXPECT_TRUE(g.h.take_save_log().empty());
  // One press acts once: nothing carries over into the next screen.
  g.h.frame(3);
  EXPECT_EQ(g.h.quit_requested(), r.goes_to == nullptr);
  if (r.goes_to) {
    EXPECT_EQ(g.h.screen(), r.goes_to);
  }
}

const Sounds menu{"MenuSelect"};
// With music at 2 the menu sound is still expected everywhere except from HomeButton, which falls
// silent. The back key makes no sound on any screen. It clears the game's values from Help and
// Play but not from Title or Stats, and the Return button on Help, unlike the back key there,
// clears nothing.
INSTANTIATE_TEST_SUITE_P(
    Routes, Navigation,
    ::testing::Values(
        Route{"TitleInfo", From::Title, "Info", 1, menu, false, "HelpRoom"},
        Route{"TitleInfoSoundOff", From::Title, "Info", 2, menu, false, "HelpRoom"},
        Route{"TitlePlay", From::Title, "Play", 1, menu, false, "ClassicRoom"},
        Route{"TitlePlaySoundOff", From::Title, "Play", 2, menu, false, "ClassicRoom"},
        Route{"TitleBack", From::Title, nullptr, 1, {}, false, nullptr},
        Route{"HelpReturn", From::Help, "Return", 1, menu, false, "GameStart"},
        Route{"HelpReturnSoundOff", From::Help, "Return", 2, menu, false, "GameStart"},
        Route{"HelpBack", From::Help, nullptr, 1, {}, true, "GameStart"},
        Route{"HelpStats", From::Help, "Stats", 1, menu, false, "StatsRoom"},
        Route{"HelpStatsSoundOff", From::Help, "Stats", 2, menu, false, "StatsRoom"},
        Route{"StatsReturn", From::Stats, "StatsReturn", 1, menu, false, "HelpRoom"},
        Route{"StatsReturnSoundOff", From::Stats, "StatsReturn", 2, menu, false, "HelpRoom"},
        Route{"StatsBack", From::Stats, nullptr, 1, {}, false, "HelpRoom"},
        Route{"PlayHome", From::Play, "HomeButton", 1, menu, true, "GameStart"},
        Route{"PlayHomeSoundOff", From::Play, "HomeButton", 2, {}, true, "GameStart"},
        Route{"PlayBack", From::Play, nullptr, 1, {}, true, "GameStart"}),
    [](const auto& route) { return std::string(route.param.name); });

// No frame is run between the key and the check, unlike in the table of routes, so the request
// must be made at once.
TEST(Navigation, TheBackKeyEndsTheAppAtOnceOnTheTitleScreen) {
  Game g;
  g.h.launch();
  g.h.back_key();
  EXPECT_TRUE(g.h.quit_requested());
}

TEST(Navigation, HomeIsRefusedUnderTheAdOverlayButTheBackKeyIsNot) {
  Game g;
  go(g, From::Play);
  // Puts the overlay up directly, without playing the games that would lead to an ad break.
  g.h.app().world().create<keno::AdTransparent>();
  g.s().bet = 5;
  g.h.take_sounds();
  // A true result does not mean that the button acted: the touch succeeds here, yet the screen,
  // the bet and the sounds must show that it was refused.
  ASSERT_TRUE(g.h.touch("HomeButton"));
  g.h.frame();
  EXPECT_EQ(g.h.screen(), "ClassicRoom");
  EXPECT_EQ(g.s().bet, 5);
  EXPECT_TRUE(g.h.take_sounds().empty());
  g.h.back_key();
  g.h.frame();
  EXPECT_EQ(g.h.screen(), "GameStart");
  // The cleared bet shows that the back key went through the full reset even with the overlay up.
  EXPECT_EQ(g.s().bet, 0);
}

TEST(Navigation, LeavingDuringADrawAbandonsTheGameAndKeepsTheStakeSpent) {
  Game g;
  go(g, From::Play);
  auto& s = g.s();
  s.bet = 4;
  for (int k : {1, 2, 3, 4}) g.h.touch("Normal" + std::to_string(k));
  g.h.touch("StartRoll");
  ASSERT_EQ(s.ispicking, 1);
  g.h.frame(100);  // some balls drawn
  // Noted in the middle of the draw, after the stake was taken, so any later difference would come
  // from leaving.
  const int wins = s.wins, losses = s.losses;
  const double overall = s.overall;
  // START may have saved the stake, so the log is emptied here to catch only writes made after it.
  g.h.take_save_log();
  g.h.touch("HomeButton");
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "GameStart");
  g.h.frame(600);  // nothing of the game carries on
  // Four credits at one cent each: 500 - 0.04 = 499.96, with nothing given back.
  EXPECT_DOUBLE_EQ(s.credit, 500 - 4 * 0.01);
  EXPECT_EQ(s.wins, wins);
  EXPECT_EQ(s.losses, losses);
  EXPECT_EQ(s.overall, overall);
  EXPECT_TRUE(g.h.take_save_log().empty());
  // Guards the call to front() on the next line, which needs at least one text.
  ASSERT_FALSE(g.h.texts().empty());
  EXPECT_EQ(g.h.texts().front().text.rfind("CREDIT $499.96     WIN/LOSS: $0#", 0), 0u);
  // The next visit starts clear: no bet, so the board refuses picks.
  g.h.touch("Play");
  g.h.frame();
  EXPECT_EQ(s.bet, 0);
  EXPECT_EQ(s.ispicking, 0);
  // The touch must leave the count of picks at zero, because the bet was cleared on the way out.
  g.h.touch("Normal9");
  EXPECT_EQ(s.numberspicked, 0);
}

// ---------------------------------------------------------------- title header

struct HeaderCase {
  double credit, overall;
  int wins, losses;
  double bestwin;
  const char* text;
};

class TitleHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TitleHeader, TwoYellowLinesCentredWithFiveSpaceGaps) {
  const auto& c = GetParam();
  Game g;
  g.h.launch();
  // The figures are put straight into the state, and the frame after them draws the header anew
  // from these values.
  auto& s = g.s();
  s.credit = c.credit;
  s.overall = c.overall;
  s.wins = c.wins;
  s.losses = c.losses;
  s.bestwin = c.bestwin;
  g.h.frame();
  // Stays null if no text begins with "CREDIT $", and the assertion then stops the test before the
  // pointer is used.
  const TextDraw* header = nullptr;
  for (const TextDraw& t : g.h.texts())
    if (t.text.rfind("CREDIT $", 0) == 0) header = &t;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text, c.text);
  EXPECT_EQ(header->font, 0);
  EXPECT_EQ(header->colour, 0xFFFF00u);
  EXPECT_EQ(header->align, Align::Centre);
  EXPECT_EQ(header->x, 480);
  EXPECT_LT(header->y, 60);
}

// Whole amounts show no decimals and others show two, with a minus sign after the dollar sign. The
// percentage is wins over all games, rounded to two places: 1 win and 2 losses give 33.33%, 2 and
// 1 give 66.67%. With 3 wins and no loss the header still reads 0%.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleHeader,
    ::testing::Values(
        HeaderCase{500, 0, 0, 0, 0,
                   "CREDIT $500     WIN/LOSS: $0#WIN PERCENT: 0%     BEST JACKPOT: $0"},
        HeaderCase{500, 30, 3, 0, 12,
                   "CREDIT $500     WIN/LOSS: $30#WIN PERCENT: 0%     BEST JACKPOT: $12"},
        HeaderCase{480, -20, 0, 5, 0,
                   "CREDIT $480     WIN/LOSS: $-20#WIN PERCENT: 0%     BEST JACKPOT: $0"},
        HeaderCase{487.5, -12.5, 1, 2, 2.9,
                   "CREDIT $487.50     WIN/LOSS: $-12.50#WIN PERCENT: 33.33%     BEST JACKPOT: "
                   "$2.90"},
        HeaderCase{500, 0, 1, 1, 0.25,
                   "CREDIT $500     WIN/LOSS: $0#WIN PERCENT: 50%     BEST JACKPOT: $0.25"},
        HeaderCase{1250.05, 750.05, 2, 1, 2500,
                   "CREDIT $1250.05     WIN/LOSS: $750.05#WIN PERCENT: 66.67%     BEST JACKPOT: "
                   "$2500"}));

// ---------------------------------------------------------------- help text

TEST(HelpText, FourCentredParagraphsInTheirColoursTopToBottom) {
  Game g;
  g.h.launch();
  g.h.touch("Info");
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "HelpRoom");
  struct Paragraph {
    std::uint32_t colour;
    const char* text;
  };
  // Each '#' stands for a line break within the paragraph, so the comparison fixes where the lines
  // break as well as the words.
  const Paragraph expected[] = {
      {0xFFFFFF,
       "The game is easy to comprehend; PLACE A BET from 1 to 10 Credits, MARK 3#through 10 "
       "Numbers, then press START. The machine will pick 20 random numbers and#your goal is to "
       "Hit as many Numbers you picked for higher payouts, just like a lottery."},
      {0xFFFF80,
       "This app has the same odds as in the Casino with their being an EXTRA#DRAW option giving "
       "you an opportunity to receive three additional balls for#a chance to Win, or even a "
       "bigger Jackpot. It's a fun variation over standard Keno."},
      {0xFF0000,
       "NOTE: You must have a winning draw or be one number shy from winning#to be eligible for "
       "the Extra Draw option. COST: Same as the original bet."},
      {0xFFFFFF,
       "Our fun version of Keno has exciting differences while maintaining familiarity with#the "
       "Casino game. Features; Background Wallpaper, realistic Sound FX, neat graphics#and a "
       "Stats Database to track your lifetime and session play within the game.#Plus...A never "
       "ending supply of credits, FREE and UNLIMITED forever."},
  };
  const auto& texts = g.h.texts();
  // The keys' line is an addition beneath the help text, nothing of it.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[4].text, keno::keys_help_text());
  // The last paragraph holds three breaks, so the keys' line must start more than three steps of
  // 18 below that paragraph's own position.
  EXPECT_GT(texts[4].y, texts[3].y + 3 * 18);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i].text, expected[i].text);
    EXPECT_EQ(texts[i].colour, expected[i].colour) << i;
    EXPECT_EQ(texts[i].font, 0);
    EXPECT_EQ(texts[i].align, Align::Centre);
    EXPECT_EQ(texts[i].x, 480);
    // The first paragraph has none above it to compare with; each later one must stand strictly
    // lower than the one before.
    if (i > 0) {
      EXPECT_GT(texts[i].y, texts[i - 1].y);
    }
  }
}

}  // namespace
