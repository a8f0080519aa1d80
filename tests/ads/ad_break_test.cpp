// Ad breaks: the cadence over plain losses, the overlay with its session
// summary, the continue button, the spinner, the service calls, and what the
// play screen refuses while a break is shown.
#include <algorithm>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "controls/app.hpp"
#include "keno/start_roll.hpp"
#include "support/test_support.hpp"

namespace {

using keno::StartRoll;
using Calls = std::vector<std::string>;

constexpr int continue_to_show = 90;  // 1.5 s
constexpr int show_to_close = 30;     // 0.5 s
constexpr int continue_to_close = continue_to_show + show_to_close;

// Twenty balls that miss the marks 1, 2 and 3.
std::vector<int> misses() {
  std::vector<int> balls;
  for (int b = 11; b <= 30; ++b) balls.push_back(b);
  return balls;
}

// Twenty balls, the first `hits` of them on the marks 1, 2 and 3.
std::vector<int> with_hits(int hits) {
  std::vector<int> balls;
  for (int k = 1; k <= hits; ++k) balls.push_back(k);
  for (int b = 11; balls.size() < 20; ++b) balls.push_back(b);
  return balls;
}

// The play screen with a bet of one credit, three spots marked and the
// fastest draw; logs emptied.
struct AdGame : keno::test::Game {
  explicit AdGame(std::string status = "Ready") : Game("", 1, std::move(status)) {
    keno::test::enter_play(h, 1);
    s().speedpick = 3;
    mark();
    h.take_ad_calls();
    h.take_sounds();
    h.take_save_log();
  }

  void mark() {
    for (int k : {1, 2, 3}) h.touch("Normal" + std::to_string(k));
  }

  // From the title screen into the play screen, bet and marks set again.
  void reenter() {
    ASSERT_TRUE(h.touch("Play"));
    h.frame();
    ASSERT_EQ(h.screen(), "ClassicRoom");
    s().bet = 1;
    mark();
  }

  keno::Object& start_roll() { return *h.app().world().find("StartRoll"); }

  // START with these balls to come, run up to the frame in which the game
  // result has run (it creates the result marker, which START removed).
  void draw(const std::vector<int>& balls) {
    for (int b : balls) h.queue_random({b});
    ASSERT_TRUE(h.touch("StartRoll"));
    ASSERT_EQ(s().ispicking, 1) << "START refused";
    ASSERT_NE(h.run_until([&] { return h.exists("Crown"); }, 2000), -1);
  }

  // A game lost without a hit, up to the frame in which its timer 4 has run.
  void plain_loss() {
    draw(misses());
    ASSERT_GT(start_roll().timer(StartRoll::plain_loss_end), 0) << "not a plain loss";
    h.frame();
  }

  // Four plain losses, then the fifth, whose break opens on the next frame.
  void to_break() {
    for (int i = 0; i < 4; ++i) plain_loss();
    to_break_from_fourth();
  }

  void to_break_from_fourth() {
    plain_loss();
    h.frame();
    ASSERT_TRUE(h.exists("AdTransparent"));
    h.take_sounds();
    h.take_save_log();
  }

  std::vector<std::string> texts_of_font(int font) const {
    std::vector<std::string> out;
    for (const auto& t : h.texts())
      if (t.font == font) out.push_back(t.text);
    return out;
  }

  bool prompt_drawn() const {
    for (const auto& t : h.texts())
      if (t.text == "CHANGE BET OR TOUCH START") return true;
    return false;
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
      g.plain_loss();
      EXPECT_EQ(g.s().spincount, cycle[i].spincount);
      EXPECT_EQ(g.h.take_ad_calls(), cycle[i].calls);
      const bool fifth = i == 4;
      if (fifth && GetParam().breaks) {
        // Held back: still in progress, the overlay comes on the next frame.
        EXPECT_EQ(g.s().ispicking, 1);
        EXPECT_EQ(g.s().adisready, 1);
        EXPECT_EQ(g.s().z[1], 11) << "the drawn list stays until the break closes";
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

TEST(AdCadence, EndOfAPlainLossRecomputesTheCreditsAndClearsTheRestart) {
  AdGame g("");
  g.draw(misses());
  // Figures the end of the game must take up, set between result and timer 4.
  g.s().credit = 123.45;
  g.s().credits = 0;
  g.s().runthru = 1;
  g.h.frame();
  EXPECT_EQ(g.s().credits, 12345);
  EXPECT_EQ(g.s().runthru, 0);
  EXPECT_EQ(g.s().ispicking, 0);
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(g.s().z[static_cast<std::size_t>(i)], 0) << i;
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

// Games that are not plain losses, played as the player would: they are
// settled by timer 7 and do not count towards the next break.
struct RoadCase {
  const char* name;
  int hits;
  const char* touch;  // the offer's button touched, or nullptr
};

class NotAPlainLoss : public ::testing::TestWithParam<RoadCase> {};

TEST_P(NotAPlainLoss, DoesNotCountTowardsTheBreak) {
  AdGame g;
  for (int i = 0; i < 4; ++i) g.plain_loss();
  g.h.take_ad_calls();
  g.draw(with_hits(GetParam().hits));
  if (GetParam().touch) {
    g.h.queue_random({31, 32, 33});  // the extra balls, when bought
    ASSERT_TRUE(g.h.touch(GetParam().touch));
  }
  ASSERT_NE(g.h.run_until([&] { return g.s().ispicking == 0; }, 1000), -1);
  g.h.frame();
  EXPECT_EQ(g.s().spincount, 4);
  EXPECT_TRUE(g.h.take_ad_calls().empty());
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  // The next plain loss is the fifth.
  g.plain_loss();
  g.h.frame();
  EXPECT_TRUE(g.h.exists("AdTransparent"));
  EXPECT_EQ(g.h.take_ad_calls(), Calls{"status"});
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NotAPlainLoss,
    ::testing::Values(RoadCase{"EverySpotHit", 3, nullptr},
                      RoadCase{"OfferDeclinedWithoutPay", 1, "CancelAdditional"},
                      RoadCase{"OfferDeclinedAndPaid", 2, "CancelAdditional"},
                      RoadCase{"ExtraDrawBought", 1, "Additional"}),
    [](const ::testing::TestParamInfo<RoadCase>& tp) { return std::string(tp.param.name); });

TEST(AdBreak, SummaryShowsWhatThisRunStakedAndWon) {
  AdGame g;
  g.s().bet = 5;
  g.s().denom2 = 0.1;  // five credits of 10 cents: 0.50 a game
  for (int i = 0; i < 4; ++i) g.plain_loss();
  g.draw(with_hits(3));  // 29 for 1: 14.50
  ASSERT_NE(g.h.run_until([&] { return g.s().ispicking == 0; }, 100), -1);
  g.to_break_from_fourth();
  EXPECT_EQ(g.texts_of_font(3),
            (std::vector<std::string>{"CURRENT SESSION", "WAGERED: $3     WON: $14.50",
                                      "PAYBACK PERCENTAGE: 483.33%"}));
}

TEST(AdCadence, CountKeepsAcrossVisitsOfThePlayScreen) {
  AdGame g;
  for (int i = 0; i < 3; ++i) g.plain_loss();
  g.h.back_key();
  g.h.frame();
  ASSERT_EQ(g.h.screen(), "GameStart");
  g.reenter();
  EXPECT_EQ(g.s().spincount, 3);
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

TEST(AdBreak, PercentageIsKeptUpInFramesNobodyDraws) {
  AdGame g;
  g.to_break();
  g.s().sessionwagered = 10;
  g.s().sessionmoney = 3;
  keno::FrameInput unseen;
  unseen.skip_draw = true;
  keno::NullCanvas canvas;
  g.h.app().frame(unseen, canvas);
  EXPECT_EQ(g.s().sessionpercent, 30);
  // Once the spinner has taken the summary's place it is no longer figured.
  ASSERT_TRUE(g.h.touch("AdContinue"));
  g.s().sessionmoney = 9;
  g.h.app().frame(unseen, canvas);
  g.h.frame();
  EXPECT_EQ(g.s().sessionpercent, 30);
}

TEST(AdBreak, TheFrameTheBreakOpensShowsThePercentageOfThatFrame) {
  AdGame g;
  for (int i = 0; i < 5; ++i) g.plain_loss();
  ASSERT_FALSE(g.h.exists("AdTransparent"));
  g.s().sessionwagered = 8;
  g.s().sessionmoney = 2;
  g.h.frame();
  ASSERT_TRUE(g.h.exists("AdTransparent"));
  EXPECT_EQ(g.s().sessionpercent, 25);
  EXPECT_EQ(g.texts_of_font(3).back(), "PAYBACK PERCENTAGE: 25%");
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
  EXPECT_FALSE(g.prompt_drawn()) << "no prompt over the summary";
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
  EXPECT_FALSE(g.prompt_drawn()) << "no prompt while the spinner waits";
  // Two seconds after the touch.
  g.h.frame();
  EXPECT_TRUE(g.prompt_drawn());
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
  g.reenter();
  EXPECT_FALSE(g.h.exists("AdTransparent"));
  EXPECT_EQ(g.s().spincount, 0);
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

// The game state without the landing of the last balls in the tube, which
// goes on under the overlay.
keno::GameState without_tube(keno::GameState s) {
  s.hitball.fill(0);
  s.falldown = 0;
  return s;
}

void expect_refused(AdGame& g, const char* control) {
  const keno::GameState before = without_tube(g.s());
  const std::string file_before = g.h.save_file_text();
  const int objects_before = static_cast<int>(g.h.app().world().objects().size());
  ASSERT_TRUE(g.h.touch(control));
  g.h.frame(2);  // anything the touch started would show by now
  EXPECT_TRUE(without_tube(g.s()) == before) << control << " changed the game state";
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
  const keno::GameState before = without_tube(g.s());
  g.h.touch_at(20, 300);
  g.h.touch_at(700, 40);
  EXPECT_TRUE(without_tube(g.s()) == before);
  EXPECT_TRUE(g.h.exists("AdContinue"));
  EXPECT_TRUE(g.h.take_sounds().empty());
}

// A player, or a test, aiming at a cell during a break must reach that cell,
// which refuses the touch, and never the continue button over the board.
TEST(AdBreak, TouchesAimedAtTheCellsNeverPressContinue) {
  AdGame g;
  g.to_break();
  const keno::GameState before = without_tube(g.s());
  for (int k = 1; k <= 80; ++k) ASSERT_TRUE(g.h.touch("Normal" + std::to_string(k)));
  EXPECT_TRUE(g.h.exists("AdContinue"));
  EXPECT_FALSE(g.h.exists("AdSpinner"));
  EXPECT_TRUE(without_tube(g.s()) == before);
  EXPECT_TRUE(g.h.take_sounds().empty());
}

}  // namespace
