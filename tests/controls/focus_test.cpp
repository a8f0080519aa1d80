// The keyboard's and the gamepad's focus: it walks the screen's controls and
// the board as a grid, and every command is the touch or the back key it
// stands for, refusals and all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/focus.hpp"
#include "runtime/ini.hpp"
#include "support/paying_support.hpp"

namespace {

using Cmd = keno::KeyCommand::Kind;
using keno::KeyCommand;
using keno::test::Table;

KeyCommand key(Cmd kind) {
  return {kind, 0};
}
KeyCommand letter(char c) {
  return {Cmd::shortcut, c};
}

struct MoveCase {
  std::vector<Cmd> moves;
  std::string focused;
};

TEST(Focus, WalksTheBoardAsAGridAndOnToTheConsole) {
  Table t(1, 0);
  const MoveCase cases[] = {
      {{Cmd::next}, "Normal1"},
      {{Cmd::previous}, "OpenButtonLong"},  // backwards from nothing: the last control
      {{Cmd::next, Cmd::right, Cmd::right}, "Normal3"},
      {{Cmd::next, Cmd::down}, "Normal11"},
      {{Cmd::next, Cmd::left}, "Normal1"},  // at the edge the focus stays
      {{Cmd::next, Cmd::up}, "Normal1"},
      {{Cmd::previous, Cmd::up}, "SoundOnOff"},  // CREDIT's field lies below the console
      {{Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::right,
        Cmd::right, Cmd::right},
       "Normal64"},  // the first arrow finds the first control
      {{Cmd::right, Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::down, Cmd::down,
        Cmd::down},
       "QuickPick"},  // the console's button below 71, a little to its right
      {{Cmd::previous, Cmd::left, Cmd::left}, "Erase"},  // from CREDIT's field over SPEED
      {{Cmd::previous, Cmd::next}, "Normal1"},           // Tab wraps round
  };
  for (const MoveCase& c : cases) {
    // Each case from a screen entered afresh, with no focus yet.
    t.h.back_key();
    t.h.frame();
    ASSERT_TRUE(t.h.touch("Play"));
    t.h.frame();
    for (Cmd m : c.moves) t.h.press(key(m));
    EXPECT_EQ(t.h.focus().focused(), c.focused) << testing::PrintToString(c.moves.size());
  }
}

TEST(Focus, TheRingShowsAfterAKeyAndGoesWithATouch) {
  Table t(1, 0);
  EXPECT_FALSE(t.h.focus().ring(t.h.app().context()));
  t.h.press(key(Cmd::next));
  const auto ring = t.h.focus().ring(t.h.app().context());
  ASSERT_TRUE(ring);
  EXPECT_DOUBLE_EQ(ring->x1, 206);
  EXPECT_DOUBLE_EQ(ring->y1, 100);
  ASSERT_TRUE(t.h.touch("Normal5"));
  EXPECT_FALSE(t.h.focus().ring(t.h.app().context()));
  EXPECT_EQ(t.h.focus().focused(), "Normal1");  // kept for the next key
}

TEST(Focus, EnterAndSpaceTouchTheFocusedControl) {
  Table t(1, 0);
  t.h.press(key(Cmd::next));
  t.h.press(key(Cmd::activate));
  EXPECT_EQ(t.s().n[1], keno::Marked);
  t.h.press(key(Cmd::right));
  t.h.press(key(Cmd::activate));
  EXPECT_EQ(t.s().numberspicked, 2);
  t.h.press(key(Cmd::activate));  // and again: unmarked, as a second touch does
  EXPECT_EQ(t.s().numberspicked, 1);
  EXPECT_EQ(t.h.take_sounds(), (keno::test::Sounds{"MenuSelect", "MenuSelect", "MenuSelect"}));
}

struct ShortcutCase {
  const char* name;
  char letter;
  int bet;    // before
  int spots;  // marked before
  // What the touch it stands for does.
  int bet_after;
  int spots_after;
  bool sound;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
  *os << c.name;
}

class Shortcuts : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(Shortcuts, ActAsTheTouchTheyStandFor) {
  const ShortcutCase& c = GetParam();
  Table t(c.bet, c.spots);
  const auto frames = t.h.frames_run();
  t.h.press(letter(c.letter));
  EXPECT_EQ(t.h.frames_run(), frames + 1);
  EXPECT_EQ(t.s().bet, c.bet_after);
  EXPECT_EQ(t.s().numberspicked, c.spots_after);
  EXPECT_EQ(t.h.take_sounds().size(), c.sound ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shortcuts,
    ::testing::Values(ShortcutCase{"BetOne", 'b', 1, 0, 2, 0, true},
                      ShortcutCase{"BetMax", 'm', 1, 0, 10, 0, true},
                      ShortcutCase{"QuickPickWithTooFewMarks", 'q', 1, 2, 1, 2, false},
                      ShortcutCase{"Erase", 'e', 1, 4, 1, 0, true},
                      ShortcutCase{"EraseWithoutABet", 'e', 0, 0, 0, 0, false},
                      ShortcutCase{"StartWithTooFewMarks", 's', 1, 2, 1, 2, false},
                      ShortcutCase{"BuyWhenNothingIsOffered", 'x', 1, 4, 1, 4, false},
                      ShortcutCase{"Credit", 'c', 1, 0, 1, 0, true},
                      ShortcutCase{"NotAShortcut", 'z', 1, 0, 1, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Focus, ShortcutsAreThePlayScreensAlone) {
  keno::test::Game g;
  g.h.launch();
  g.h.press(letter('s'));
  g.h.press(letter('b'));
  EXPECT_EQ(g.h.screen(), "GameStart");
  EXPECT_TRUE(g.h.take_sounds().empty());
  g.h.press(key(Cmd::back));
  EXPECT_TRUE(g.h.quit_requested());
}

// A whole game from the title screen by keys alone, as keno_shot scripts
// one, its save showing it.
TEST(Focus, AWholeGameByKeysAlone) {
  keno::test::Game g(keno::test::dollar_file());
  auto& h = g.h;
  auto& s = g.s();
  h.launch();
  h.press(key(Cmd::previous));  // PLAY, the last control of the title
  ASSERT_EQ(h.focus().focused(), "Play");
  h.press(key(Cmd::activate));
  h.frame();
  ASSERT_EQ(h.screen(), "ClassicRoom");
  h.press(letter('b'));
  h.press(letter('b'));
  h.press(key(Cmd::next));
  for (Cmd m : {Cmd::right, Cmd::right, Cmd::down}) {
    h.press(key(Cmd::activate));
    h.press(key(m));
  }
  h.press(key(Cmd::activate));  // 1, 2, 3 and 13
  EXPECT_EQ(s.numberspicked, 4);
  EXPECT_EQ(s.bet, 2);
  h.announcements();
  h.queue_random({1, 2, 13});
  for (int k = 41; k < 58; ++k) h.queue_random({k});
  h.press(letter('s'));
  ASSERT_GT(h.run_until([&] { return h.exists("Additional"); }, 2000), 0);
  h.queue_random({3, 61, 62});
  h.press(letter('x'));
  ASSERT_GT(h.run_until([&] { return s.ispicking == 0; }, 2000), 0);
  // Four of four hit with the extra ball: 31 credits a credit bet.
  EXPECT_EQ(s.paid, 62);
  const std::vector<std::string> said = h.announcements();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "4 of 4 hit, paid 62 credits");
  const keno::IniDocument save(h.save_file_text());
  EXPECT_EQ(save.get("fakemoney", "wins"), "1");
  EXPECT_EQ(save.get("fakemoney", "credit"), "558");
  EXPECT_EQ(save.get("fakemoney", "extrachances"), "1");
}

}  // namespace
