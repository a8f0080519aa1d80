// Ad breaks: the cadence over plain losses, the overlay with its session
// summary, the continue button, the spinner, the service calls, and what the
// play screen refuses while a break is shown.
#include <algorithm>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "controls/app.hpp"
#include "keno/start_roll.hpp"
#include "test_support.hpp"

namespace {

using keno::StartRoll;
using Calls = std::vector<std::string>;

constexpr int continue_to_show = 90;  // 1.5 s
constexpr int show_to_close = 30;     // 0.5 s
constexpr int continue_to_close = continue_to_show + show_to_close;

// The play screen with a bet of one credit and three spots marked; logs emptied.
struct AdGame : keno::test::Game {
  explicit AdGame(std::string status = "Ready") : Game("", 1, std::move(status)) {
    keno::test::enter_play(h, 1);
    for (int k : {1, 2, 3}) h.touch("Normal" + std::to_string(k));
    h.take_ad_calls();
    h.take_sounds();
    h.take_save_log();
  }

  keno::Object& start_roll() { return *h.app().world().find("StartRoll"); }

  // A game that ends as a plain loss, up to the frame in which its timer 4
  // has run: the game result hands a plain loss to timer 4 on the next frame.
  void plain_loss() {
    s().sessionwagered += s().bet * s().denom2;  // the stake its START took
    s().ispicking = 1;
    s().gameover = 1;
    start_roll().set_timer(StartRoll::plain_loss_end, 1);
    h.frame();
  }

  // Four plain losses, then the fifth, whose break opens on the next frame.
  void to_break() {
    for (int i = 0; i < 5; ++i) plain_loss();
    h.frame();
    ASSERT_TRUE(h.exists("AdTransparent"));
  }

  std::vector<std::string> texts_of_font(int font) const {
    std::vector<std::string> out;
    for (const auto& t : h.texts())
      if (t.font == font) out.push_back(t.text);
    return out;
  }

  bool summary_drawn() const {
    for (const auto& t : h.texts())
      if (t.text == "CURRENT SESSION") return true;
    return false;
  }
};

TEST(AdLaunch, InitialisesTheServiceOnceWithTheBuildSettingsInOrder) {
  keno::test::Game g;
  g.h.launch();
  const Calls expected = {std::string("init ") + KENO_AD_INTERSTITIAL_ID + " " + KENO_AD_APP_ID};
  EXPECT_EQ(g.h.take_ad_calls(), expected);
  // Launch runs once: going to the play screen and back does not repeat it.
  g.h.touch("Play");
  g.h.frame();
  g.h.back_key();
  g.h.frame();
  EXPECT_TRUE(g.h.take_ad_calls().empty());
}

// The cycle of five plain losses, twice over, by what the service answers.
struct CadenceCase {
  const char* status;
  bool breaks;
};

class Cadence : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(Cadence, FollowsTheCycleOfFivePlainLosses) {
  AdGame g(GetParam().status);
  struct Step {
    int spincount;
    Calls calls;
  };
  const std::vector<Step> cycle = {
      {1, {}}, {2, {"load"}}, {3, {}}, {4, {}}, {0, {"status"}},
  };
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", plain loss " + std::to_string(i + 1));
      g.s().z[1] = 42;  // a drawn ball, emptied by the end of the game
      g.plain_loss();
      EXPECT_EQ(g.s().spincount, cycle[i].spincount);
      EXPECT_EQ(g.h.take_ad_calls(), cycle[i].calls);
      const bool fifth = i == 4;
      if (fifth && GetParam().breaks) {
        // Held back: still in progress, the overlay comes on the next frame.
        EXPECT_EQ(g.s().ispicking, 1);
        EXPECT_EQ(g.s().adisready, 1);
        EXPECT_EQ(g.s().z[1], 42);
        EXPECT_FALSE(g.h.exists("AdTransparent"));
        g.h.frame();
        EXPECT_EQ(g.s().adisready, 0);
        EXPECT_EQ(g.h.count("AdTransparent"), 1);
        EXPECT_EQ(g.h.count("AdContinue"), 1);
        ASSERT_TRUE(g.h.touch("AdContinue"));
        g.h.frame(continue_to_close);
        EXPECT_EQ(g.h.take_ad_calls(), Calls{"show"});
        EXPECT_FALSE(g.h.exists("AdTransparent"));
      } else {
        EXPECT_EQ(g.s().adisready, 0);
        g.h.frame();
        EXPECT_FALSE(g.h.exists("AdTransparent"));
      }
      // The game has ended either way.
      EXPECT_EQ(g.s().ispicking, 0);
      EXPECT_EQ(g.s().z[1], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByStatus, Cadence,
                         ::testing::Values(CadenceCase{"Ready", true}, CadenceCase{"", false},
                                           CadenceCase{"Not ready", false},
                                           CadenceCase{"ready", false},
                                           CadenceCase{"Ready ", false},
                                           CadenceCase{"Loading", false}));

TEST(AdCadence, EndOfAPlainLossRestoresTheBalanceInCreditsAndClearsTheRestart) {
  AdGame g("");
  g.s().credit = 123.45;
  g.s().denom2 = 0.1;
  g.s().credits = 0;
  g.s().runthru = 1;
  g.plain_loss();
  EXPECT_EQ(g.s().credits, 1235);
  EXPECT_EQ(g.s().runthru, 0);
  EXPECT_EQ(g.s().ispicking, 0);
}

TEST(AdCadence, ABreakIsOnlyOfferedWhenReadyAtTheFifthLossAndIsNotMadeUp) {
  AdGame g("");
  for (int i = 0; i < 5; ++i) g.plain_loss();
  g.h.frame();
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  // Ready from now on: the next break comes at the fifth loss of the next
  // cycle, not at the next loss.
  g.h.set_ad_status("Ready");
  g.h.take_ad_calls();
  for (int i = 1; i <= 4; ++i) {
    g.plain_loss();
    g.h.frame();
    EXPECT_FALSE(g.h.exists("AdTransparent")) << "plain loss " << i << " of the next cycle";
  }
  g.plain_loss();
  g.h.frame();
  EXPECT_TRUE(g.h.exists("AdTransparent"));
  EXPECT_EQ(g.h.take_ad_calls(), (Calls{"load", "status"}));
}

TEST(AdCadence, CountKeepsAcrossVisitsOfThePlayScreen) {
  AdGame g;
  for (int i = 0; i < 3; ++i) g.plain_loss();
  g.h.back_key();
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "GameStart");
  g.h.touch("Play");
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "ClassicRoom");
  EXPECT_EQ(g.s().spincount, 3);
  g.s().bet = 1;
  g.plain_loss();
  g.plain_loss();
  g.h.frame();
  EXPECT_TRUE(g.h.exists("AdTransparent"));
}

TEST(AdBreak, OverlayCoversTheScreenFromItsOriginWithTheButtonBelowTheSummary) {
  AdGame g;
  g.to_break();
  EXPECT_EQ(g.h.position_of("AdTransparent"), (std::pair{0.0, 0.0}));
  EXPECT_EQ(g.h.image_of("AdTransparent"), "adtransparent");
  // The overlay first, then the continue button.
  const auto& objects = g.h.app().world().objects();
  int overlay = -1, button = -1;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->name() == "AdTransparent") overlay = static_cast<int>(i);
    if (objects[i]->name() == "AdContinue") button = static_cast<int>(i);
  }
  EXPECT_LT(overlay, button);
  double last_line_y = 0;
  for (const auto& t : g.h.texts())
    if (t.font == 3) last_line_y = std::max(last_line_y, t.y);
  EXPECT_GT(g.h.position_of("AdContinue").second, last_line_y);
  EXPECT_FALSE(g.h.exists("AdSpinner"));
}

struct SummaryCase {
  double wagered, won;
  const char* line2;
  const char* line3;
};

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, ShowsTheSessionFiguresInThreeCentredLines) {
  AdGame g;
  g.to_break();
  g.s().sessionwagered = GetParam().wagered;
  g.s().sessionmoney = GetParam().won;
  g.h.frame();
  std::vector<keno::TextDraw> lines;
  for (const auto& t : g.h.texts())
    if (t.font == 3) lines.push_back(t);
  ASSERT_EQ(lines.size(), 3u);
  const std::uint32_t colours[] = {0xFFA040, 0xFFFFFF, 0xFFFF00};
  const std::string texts[] = {"CURRENT SESSION", GetParam().line2, GetParam().line3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].text, texts[i]);
    EXPECT_EQ(lines[i].colour, colours[i]);
    EXPECT_EQ(lines[i].align, keno::Align::Centre);
    EXPECT_EQ(lines[i].x, 480);
    if (i > 0) {
      EXPECT_GT(lines[i].y, lines[i - 1].y) << "one under the other";
    }
  }
  EXPECT_DOUBLE_EQ(g.s().sessionpercent, GetParam().won / GetParam().wagered * 100);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Summary,
    ::testing::Values(SummaryCase{2.5, 1, "WAGERED: $2.50     WON: $1", "PAYBACK PERCENTAGE: 40%"},
                      SummaryCase{2.5, 0, "WAGERED: $2.50     WON: $0", "PAYBACK PERCENTAGE: 0%"},
                      SummaryCase{3, 1, "WAGERED: $3     WON: $1", "PAYBACK PERCENTAGE: 33.33%"},
                      SummaryCase{4, 5, "WAGERED: $4     WON: $5", "PAYBACK PERCENTAGE: 125%"},
                      SummaryCase{0.05, 0.5, "WAGERED: $0.05     WON: $0.50",
                                  "PAYBACK PERCENTAGE: 1000%"}));

TEST(AdBreak, PercentageFollowsTheFiguresFrameByFrame) {
  AdGame g;
  g.to_break();
  g.s().sessionwagered = 10;
  g.s().sessionmoney = 2;
  g.h.frame();
  EXPECT_EQ(g.s().sessionpercent, 20);
  g.s().sessionmoney = 7;
  g.h.frame();
  EXPECT_EQ(g.s().sessionpercent, 70);
  EXPECT_EQ(g.texts_of_font(3).back(), "PAYBACK PERCENTAGE: 70%");
}

TEST(AdBreak, TouchOnContinueBringsTheSpinnerInPlaceOfTheSummary) {
  AdGame g;
  g.to_break();
  ASSERT_TRUE(g.summary_drawn());
  ASSERT_TRUE(g.h.touch("AdContinue"));
  // Already in the frame of the touch.
  EXPECT_FALSE(g.summary_drawn());
  EXPECT_TRUE(g.texts_of_font(3).empty());
  EXPECT_FALSE(g.h.exists("AdContinue"));
  EXPECT_EQ(g.h.count("AdSpinner"), 1);
  EXPECT_EQ(g.h.count("AdTransparent"), 1);
  const auto [x, y] = g.h.position_of("AdSpinner");
  EXPECT_EQ(x + 32, 480) << "on the vertical centre line";
  EXPECT_GE(y, 200);
  EXPECT_LE(y, 320);
  EXPECT_EQ(g.h.image_of("AdSpinner"), "adspinner");
  EXPECT_TRUE(g.h.take_sounds().empty());
}

TEST(AdBreak, ShowsTheAdvertisementAfterOneAndAHalfSecondsAndClosesHalfASecondLater) {
  AdGame g;
  g.to_break();
  g.h.take_ad_calls();
  ASSERT_TRUE(g.h.touch("AdContinue"));
  g.h.frame(continue_to_show - 1);
  EXPECT_TRUE(g.h.take_ad_calls().empty());
  g.h.frame();
  EXPECT_EQ(g.h.take_ad_calls(), Calls{"show"});
  g.h.frame(show_to_close - 1);
  EXPECT_TRUE(g.h.exists("AdTransparent"));
  EXPECT_TRUE(g.h.exists("AdSpinner"));
  EXPECT_EQ(g.s().ispicking, 1) << "the game ends only when the break closes";
  g.h.frame();
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  EXPECT_FALSE(g.h.exists("AdSpinner"));
  EXPECT_EQ(g.s().ispicking, 0);
  EXPECT_EQ(g.s().runthru, 0);
  EXPECT_TRUE(g.h.take_ad_calls().empty());
  EXPECT_TRUE(g.h.take_sounds().empty());
  EXPECT_TRUE(g.h.take_save_log().empty());
  // The play screen acts again.
  ASSERT_TRUE(g.h.touch("StartRoll"));
  EXPECT_EQ(g.s().ispicking, 1);
}

// The moments of a break at which the back key is pressed: frames after the
// break opened, and whether the continue button was touched first.
struct BackCase {
  const char* moment;
  bool continued;
  int frames;
};

class BackDuringBreak : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackDuringBreak, LeavesForTheTitleScreenAndShowsNoAdvertisement) {
  AdGame g;
  g.to_break();
  if (GetParam().continued) {
    ASSERT_TRUE(g.h.touch("AdContinue"));
  }
  g.h.frame(GetParam().frames);
  g.h.take_ad_calls();
  g.h.back_key();
  g.h.frame();
  EXPECT_EQ(g.h.screen(), "GameStart");
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  EXPECT_FALSE(g.h.exists("AdSpinner"));
  EXPECT_FALSE(g.h.exists("AdContinue"));
  EXPECT_FALSE(g.h.quit_requested());
  g.h.frame(continue_to_close * 2);
  EXPECT_TRUE(g.h.take_ad_calls().empty());
  EXPECT_EQ(g.s().spincount, 0);
  // Back on the play screen nothing of the break is left, and the count goes on.
  g.h.touch("Play");
  g.h.frame();
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  EXPECT_EQ(g.s().spincount, 0);
  g.s().bet = 1;
  g.plain_loss();
  EXPECT_EQ(g.s().spincount, 1);
  EXPECT_EQ(g.s().ispicking, 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, BackDuringBreak,
                         ::testing::Values(BackCase{"summary", false, 0},
                                           BackCase{"summary a while later", false, 600},
                                           BackCase{"waiting", true, continue_to_show - 2},
                                           BackCase{"requested", true, continue_to_show + 5}),
                         [](const ::testing::TestParamInfo<BackCase>& tp) {
                           std::string name = tp.param.moment;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// Every control of the play screen but the continue button, during a break.
const char* const play_controls[] = {
    "StartRoll",  "BetOne",     "BetMax",  "QuickPick", "Erase",    "SpeedPick",
    "SoundOnOff", "HomeButton", "Normal1", "Normal4",   "Normal80", "OpenButtonLong",
};

class RefusedDuringBreak : public ::testing::TestWithParam<const char*> {};

void expect_refused(AdGame& g, const char* control) {
  const keno::GameState before = g.s();
  const std::string file_before = g.h.save_file_text();
  const int objects_before = static_cast<int>(g.h.app().world().objects().size());
  ASSERT_TRUE(g.h.touch(control));
  g.h.frame(2);  // anything the touch started would show by now
  EXPECT_TRUE(g.s() == before) << control << " changed the game state";
  EXPECT_TRUE(g.h.take_sounds().empty()) << control;
  EXPECT_TRUE(g.h.take_save_log().empty()) << control;
  EXPECT_EQ(g.h.save_file_text(), file_before) << control;
  EXPECT_EQ(g.h.screen(), "ClassicRoom") << control;
  EXPECT_EQ(static_cast<int>(g.h.app().world().objects().size()), objects_before) << control;
  EXPECT_EQ(g.h.count("AdTransparent"), 1) << control;
}

TEST_P(RefusedDuringBreak, WhileTheSummaryIsShown) {
  AdGame g;
  g.to_break();
  expect_refused(g, GetParam());
  EXPECT_TRUE(g.h.exists("AdContinue"));
  EXPECT_TRUE(g.summary_drawn());
}

TEST_P(RefusedDuringBreak, WhileTheSpinnerWaits) {
  AdGame g;
  g.to_break();
  ASSERT_TRUE(g.h.touch("AdContinue"));
  g.h.take_ad_calls();
  expect_refused(g, GetParam());
  // The break runs on to its close untouched.
  g.h.frame(continue_to_close);
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  EXPECT_EQ(g.h.take_ad_calls(), Calls{"show"});
}

INSTANTIATE_TEST_SUITE_P(Controls, RefusedDuringBreak, ::testing::ValuesIn(play_controls));

// The controls that the overlay itself blocks, even where nothing else would
// stop them: with the game-in-progress flag and the board lock cleared.
const char* const overlay_tested[] = {
    "StartRoll", "BetOne", "BetMax", "QuickPick", "Erase", "SpeedPick", "SoundOnOff", "HomeButton",
};

class RefusedByTheOverlay : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedByTheOverlay, EvenWithoutAGameInProgress) {
  AdGame g;
  g.to_break();
  g.s().ispicking = 0;
  g.s().gameover = 0;
  expect_refused(g, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, RefusedByTheOverlay, ::testing::ValuesIn(overlay_tested));

TEST(AdBreak, TouchOnTheOverlayOutsideAnyControlDoesNothing) {
  AdGame g;
  g.to_break();
  const keno::GameState before = g.s();
  g.h.touch_at(20, 300);
  g.h.touch_at(700, 40);
  EXPECT_TRUE(g.s() == before);
  EXPECT_TRUE(g.h.exists("AdContinue"));
  EXPECT_TRUE(g.h.take_sounds().empty());
}

}  // namespace
