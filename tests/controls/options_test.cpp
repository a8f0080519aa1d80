// The option controls: denomination buttons, draw speed, sound and the
// credits/dollars switch, with their looks, guards, sounds and save writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_break.hpp"
#include "controls/app.hpp"
#include "support/test_support.hpp"

namespace {

using keno::test::Game;
using Log = std::vector<std::vector<std::string>>;
using Sounds = std::vector<std::string>;

// Drives the option controls by touch and compares the game state, the button frames, the sounds
// and the keys written to the save. Title starts on the title screen, where the denomination is
// chosen, and Play starts on the play screen, where speed, sound and the credit display are
// switched. Both empty the sound and save logs when built, so a test sees only what its own
// touches cause. The last group checks that a refused touch leaves no trace, during a game, an
// offer or an ad overlay.
const int denominations[] = {1, 2, 5, 10, 25, 50, 100};

// Builds a denomination button's name from its value, so 25 gives De25.
std::string de(int v) {
  return "De" + std::to_string(v);
}

struct Title : Game {
  explicit Title(const std::string& file = "") : Game(file) {
    h.launch();
    h.take_sounds();
    h.take_save_log();
  }
};

struct Play : Game {
  explicit Play(const std::string& file = "") : Game(file) {
    keno::test::enter_play(h, 1);
    h.take_sounds();
    h.take_save_log();
  }
  // Leaves a game running on spots 1, 2 and 3 with both logs empty, as expect_refused needs. The
  // twenty queued numbers run from 60 to 79, so none of them can hit.
  void start_a_game() {
    for (int k : {1, 2, 3}) h.touch("Normal" + std::to_string(k));
    // No hit at all: a plain loss, which ends the game without an offer.
    h.queue_random(
        {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79});
    h.touch("StartRoll");
    // A fatal assertion leaves only this helper, not the calling test, and it needs a function
    // that returns void.
    ASSERT_EQ(s().ispicking, 1);
    h.take_sounds();
    h.take_save_log();
  }
};

// ---------------------------------------------------------------- denomination

TEST(Denomination, ExactlyTheChosenButtonShowsTheSelectedLook) {
  Title t;
  for (int v : denominations) {
    // Set directly rather than by touch, so the look is tested apart from the choosing. The frame
    // that follows lets the buttons take up the new value.
    t.s().denom = v;
    t.h.frame();
    for (int w : denominations) EXPECT_EQ(t.h.frame_of(de(w)), w == v ? 1 : 0) << v << " " << w;
  }
}

TEST(Denomination, ChoosingSoundsWhateverTheSettingAndSavesTheKey) {
  Title t;
  t.s().music = 2;
  // Each value differs from the one before, because touching the selected button does nothing. The
  // 5 comes last, and the save file is searched for it afterwards.
  for (int v : {25, 100, 1, 5}) {
    ASSERT_TRUE(t.h.touch(de(v)));
    EXPECT_EQ(t.s().denom, v);
    EXPECT_EQ(t.h.take_sounds(), Sounds{"MenuSelect"}) << v;
    EXPECT_EQ(t.h.take_save_log(), (Log{{"prefs/denom"}})) << v;
  }
  EXPECT_NE(t.h.save_file_text().find("denom=5"), std::string::npos);
}

TEST(Denomination, TheSelectedButtonDoesNothing) {
  Title t;
  // Makes 10 the selected value whatever it was before; the logs are then emptied so that only the
  // second touch is judged.
  t.h.touch("De10");
  t.h.take_sounds();
  t.h.take_save_log();
  t.h.touch("De10");
  EXPECT_EQ(t.s().denom, 10);
  EXPECT_TRUE(t.h.take_sounds().empty());
  EXPECT_TRUE(t.h.take_save_log().empty());
}

TEST(Denomination, TakesEffectOnlyWhenThePlayScreenIsEntered) {
  Title t;
  t.s().credit = 12.34;
  t.h.touch("Play");
  t.h.frame();
  EXPECT_DOUBLE_EQ(t.s().denom2, 0.01);
  EXPECT_EQ(t.s().credits, 1234);
  t.h.back_key();
  t.h.frame();
  ASSERT_EQ(t.h.screen(), "GameStart");
  t.h.touch("De5");
  // The new choice is stored at once, but the value of a credit and the credit count stay as they
  // were until Play is touched again.
  EXPECT_DOUBLE_EQ(t.s().denom2, 0.01);
  EXPECT_EQ(t.s().credits, 1234);
  t.h.touch("Play");
  t.h.frame();
  EXPECT_DOUBLE_EQ(t.s().denom2, 0.05);
  // 12.34 / 0.05 is 246.8, which is rounded to 247 rather than cut to 246. The money itself stays
  // 12.34, so the rounding never feeds back into it.
  EXPECT_EQ(t.s().credits, 247);
  EXPECT_DOUBLE_EQ(t.s().credit, 12.34);
}

// ---------------------------------------------------------------- speed

struct SpeedCase {
  int before, after;
};

class Speed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(Speed, CyclesOneTwoThreeAndSavesEachStep) {
  Play p;
  p.s().speedpick = GetParam().before;
  p.h.touch("SpeedPick");
  EXPECT_EQ(p.s().speedpick, GetParam().after);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  EXPECT_EQ(p.h.take_save_log(), (Log{{"prefs/speedpick"}}));
  // Frames count from 0 and speeds from 1, so speed 3 shows frame 2, and the wrap back to speed 1
  // shows frame 0.
  EXPECT_EQ(p.h.frame_of("SpeedPick"), GetParam().after - 1);
  EXPECT_NE(p.h.save_file_text().find("speedpick=" + std::to_string(GetParam().after)),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, Speed,
                         ::testing::Values(SpeedCase{1, 2}, SpeedCase{2, 3}, SpeedCase{3, 1}));

TEST(Speed, SilentWithSoundOffAndAStrangeStoredValueKeepsTheFrame) {
  Play p;
  p.s().music = 2;
  p.h.touch("SpeedPick");  // 2 -> 3
  EXPECT_EQ(p.s().speedpick, 3);
  EXPECT_TRUE(p.h.take_sounds().empty());
  EXPECT_EQ(p.h.frame_of("SpeedPick"), 2);
  p.s().speedpick = 7;
  p.h.frame();
  // Still the frame of speed 3: a value outside 1 to 3 selects no frame and the last one stays.
  EXPECT_EQ(p.h.frame_of("SpeedPick"), 2);
}

// ---------------------------------------------------------------- sound

TEST(Sound, TurningOffIsSilentAndTurningOnConfirmsWithMenuSelect) {
  Play p;
  ASSERT_EQ(p.s().music, 1);
  EXPECT_EQ(p.h.frame_of("SoundOnOff"), 0);
  p.h.touch("SoundOnOff");
  EXPECT_EQ(p.s().music, 2);
  // The setting changes before the sound is decided, so switching off is silent and switching on
  // is heard.
  EXPECT_TRUE(p.h.take_sounds().empty());
  EXPECT_EQ(p.h.take_save_log(), (Log{{"prefs/music"}}));
  EXPECT_EQ(p.h.frame_of("SoundOnOff"), 1);
  p.h.touch("SoundOnOff");
  EXPECT_EQ(p.s().music, 1);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  EXPECT_EQ(p.h.take_save_log(), (Log{{"prefs/music"}}));
  EXPECT_EQ(p.h.frame_of("SoundOnOff"), 0);
}

TEST(Sound, AStoredValueOtherThanOneOrTwoShowsOffAndTheFirstTouchTurnsItOn) {
  Play p(
      "[prefs]\ndenom=1\nmusic=3\ntheme=1\nspeedpick=2\nfirstlaunch=1\n[fakemoney]\n"
      "credit=500\n");
  EXPECT_EQ(p.h.frame_of("SoundOnOff"), 1);
  p.h.touch("SoundOnOff");
  EXPECT_EQ(p.s().music, 1);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  EXPECT_NE(p.h.save_file_text().find("music=1"), std::string::npos);
  // The control's own rule, whatever launch made of the file: anything but 1 is off.
  p.s().music = 3;
  p.h.frame();
  EXPECT_EQ(p.h.frame_of("SoundOnOff"), 1);
  p.h.touch("SoundOnOff");
  EXPECT_EQ(p.s().music, 1);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
}

// ---------------------------------------------------------------- credits or dollars

TEST(CreditsOrDollars, AlternatesWithASoundWhenOnAndSavesNothing) {
  Play p;
  p.h.touch("OpenButtonLong");
  EXPECT_EQ(p.s().showcredits, 2);
  EXPECT_EQ(p.h.take_sounds(), Sounds{"MenuSelect"});
  p.s().music = 2;
  p.h.touch("OpenButtonLong");
  EXPECT_EQ(p.s().showcredits, 1);
  EXPECT_TRUE(p.h.take_sounds().empty());
  // Neither touch above emptied the save log, so this one check covers both directions.
  EXPECT_TRUE(p.h.take_save_log().empty());
}

TEST(CreditsOrDollars, ReentryShowsCreditsAgain) {
  Play p;
  p.h.touch("OpenButtonLong");
  ASSERT_EQ(p.s().showcredits, 2);
  p.h.touch("HomeButton");
  p.h.frame();
  p.h.touch("Play");
  p.h.frame();
  EXPECT_EQ(p.s().showcredits, 1);
  bool credits_shown = false;
  // At 0.01 a credit, 50000 credits are a balance of 500. All texts on screen are searched, so the
  // check does not depend on where the meter is drawn.
  for (const auto& t : p.h.texts()) credits_shown |= t.text == "50000";
  EXPECT_TRUE(credits_shown);
}

// ---------------------------------------------------------------- refusals

// Each play-screen option, touched while refused, changes nothing, plays
// nothing and writes nothing.
void expect_refused(Play& p, const char* control) {
  // Both logs must be empty on entry, or older sounds and writes would count against this control.
  // The trace names the control in a failure, since callers loop over several.
  SCOPED_TRACE(control);
  const int speed = p.s().speedpick, music = p.s().music, show = p.s().showcredits;
  // A refused touch still returns true, so a control that is absent fails here instead of passing
  // as a refusal.
  ASSERT_TRUE(p.h.touch(control));
  EXPECT_EQ(p.s().speedpick, speed);
  EXPECT_EQ(p.s().music, music);
  EXPECT_EQ(p.s().showcredits, show);
  EXPECT_TRUE(p.h.take_sounds().empty());
  EXPECT_TRUE(p.h.take_save_log().empty());
}

TEST(Refusals, DuringAGameNoOptionAnswers) {
  Play p;
  p.start_a_game();
  for (const char* c : {"SpeedPick", "SoundOnOff", "OpenButtonLong"}) expect_refused(p, c);
  // Sound off as well: turning it on would sound, so a refusal must stay silent.
  p.s().music = 2;
  expect_refused(p, "SoundOnOff");
}

TEST(Refusals, DuringAnOfferOrAnAdBreakTheGameIsStillInProgress) {
  Play p;
  // The flags are set by hand with no draw or offer on screen, so the refusal must come from the
  // state alone.
  p.s().ispicking = 1;
  p.s().waitingbonus = 1;
  for (const char* c : {"SpeedPick", "SoundOnOff", "OpenButtonLong"}) expect_refused(p, c);
}

TEST(Refusals, TheAdOverlayStopsSpeedAndSoundButNotTheCreditSwitch) {
  Play p;
  p.h.app().world().create<keno::AdTransparent>();
  p.h.frame();
  expect_refused(p, "SpeedPick");
  expect_refused(p, "SoundOnOff");
  // The credit switch answers under the same overlay that stops the other two, so their guards
  // differ and cannot simply be shared.
  p.h.touch("OpenButtonLong");
  EXPECT_EQ(p.s().showcredits, 2);
}

TEST(Refusals, AfterTheGameEverythingAnswersAgain) {
  Play p;
  p.start_a_game();
  ASSERT_GT(p.h.run_until([&] { return p.s().ispicking == 0; }, 5000), 0);
  // The game's own sounds and save writes are dropped, leaving the speed key as the only write
  // expected from the touch.
  p.h.take_sounds();
  p.h.take_save_log();
  p.h.touch("SpeedPick");
  EXPECT_EQ(p.s().speedpick, 3);
  EXPECT_EQ(p.h.take_save_log(), (Log{{"prefs/speedpick"}}));
}

}  // namespace
