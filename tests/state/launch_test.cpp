// Launch, the play-screen entry reset and the save file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ini.hpp"
#include "state/game_state.hpp"
#include "support/test_support.hpp"

namespace {

using keno::test::Game;
using Log = std::vector<std::vector<std::string>>;

// With no file, launch fills in each missing preference by a write of its own, then grants the
// $500 with firstlaunch in a single write, so the file cannot show the grant as made without the
// balance, or the reverse. The log is compared whole, so an extra write or a changed order fails
// here too.
TEST(Launch, WithoutASaveFileStartsWithDefaultsAndSixKeys) {
  Game g;
  g.h.launch();
  auto& s = g.s();
  EXPECT_EQ(s.denom, 1);
  EXPECT_EQ(s.music, 1);
  EXPECT_EQ(s.theme, 1);
  EXPECT_EQ(s.speedpick, 2);
  EXPECT_EQ(s.firstlaunch, 1);
  EXPECT_EQ(s.credit, 500);
  EXPECT_EQ(s.overall, 0);
  EXPECT_EQ(s.wins + s.losses + s.extrachances + s.extrawins + s.zerohits, 0);
  EXPECT_EQ(s.bet + s.paid + s.hit + s.gameover + s.spincount + s.adisready, 0);
  EXPECT_EQ(g.h.take_save_log(), (Log{{"prefs/denom"},
                                      {"prefs/music"},
                                      {"prefs/theme"},
                                      {"prefs/speedpick"},
                                      {"prefs/firstlaunch", "fakemoney/credit"}}));
  EXPECT_EQ(g.h.save_file_text(),
            "[prefs]\ndenom=1\nmusic=1\ntheme=1\nspeedpick=2\nfirstlaunch=1\n"
            "[fakemoney]\ncredit=500\n");
  // The ad service is initialised last, with the unit id before the app id.
  const auto calls = g.h.take_ad_calls();
  // An ASSERT, because the next line indexes the first call and must not run on an empty list.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("init ", 0), 0u);
}

struct LaunchCase {
  const char* name;
  const char* file;
  double credit;
  int music;
  // One inner list per write, with its keys in the order they were set. Empty means that launch
  // must leave the file alone.
  Log writes;
};

class LaunchFrom : public ::testing::TestWithParam<LaunchCase> {};

// The file's contents decide which writes launch makes. The music value is checked beside the log
// so that a stored 2 is seen to survive and not fall back to the default 1.
TEST_P(LaunchFrom, AppliesDefaultsOnlyToMissingPreferences) {
  const auto& c = GetParam();
  Game g(c.file);
  g.h.launch();
  EXPECT_DOUBLE_EQ(g.s().credit, c.credit);
  EXPECT_EQ(g.s().music, c.music);
  EXPECT_EQ(g.h.take_save_log(), c.writes);
}

const std::string full_prefs = "[prefs]\ndenom=5\nmusic=1\ntheme=1\nspeedpick=3\n";

// The first two files lack nothing, so nothing is written, and a stored credit of 0 counts as
// present. In the third the missing firstlaunch decides: 750 gives way to 500 although a credit is
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchFrom,
    ::testing::Values(LaunchCase{"SoundOffStaysOff",
                                 "[prefs]\ndenom=5\nmusic=2\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
                                 "[fakemoney]\ncredit=120\n",
                                 120,
                                 2,
                                 {}},
                      LaunchCase{"GrantedZeroBalanceStaysZero",
                                 "[prefs]\ndenom=5\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
                                 "[fakemoney]\ncredit=0\n",
                                 0,
                                 1,
                                 {}},
                      LaunchCase{"BalanceWithoutFirstLaunchIsReplacedBy500",
                                 "[prefs]\ndenom=5\nmusic=1\ntheme=1\nspeedpick=3\n"
                                 "[fakemoney]\ncredit=750\n",
                                 500,
                                 1,
                                 {{"prefs/firstlaunch", "fakemoney/credit"}}},
                      LaunchCase{"MissingThemeAloneIsWritten",
                                 "[prefs]\ndenom=5\nmusic=1\nspeedpick=3\nfirstlaunch=1\n"
                                 "[fakemoney]\ncredit=42.5\n",
                                 42.5,
                                 1,
                                 {{"prefs/theme"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Launch, KeepsUnknownKeysSectionsAndCommentsOnTheNextWrite) {
  Game g(
      "; my notes\n[prefs]\ndenom=25\nmusic=1\ntheme=1\nspeedpick=2\nfirstlaunch=1\n"
      "colour=blue\n[fakemoney]\ncredit=80\n[extra]\nkey=value\n");
  g.h.launch();
  g.h.touch("Play");
  g.h.frame();
  // Set only after Play and a frame, since entering the play screen clears the bet. At denom 25
  // the stake is 2 * 0.25 = 0.50, which takes 80 to the 79.5 looked for below.
  g.s().bet = 2;
  for (int k : {1, 2, 3}) g.h.touch("Normal" + std::to_string(k));
  g.h.touch("StartRoll");
  const std::string text = g.h.save_file_text();
  EXPECT_NE(text.find("; my notes\n"), std::string::npos);
  EXPECT_NE(text.find("colour=blue\n"), std::string::npos);
  EXPECT_NE(text.find("[extra]\nkey=value\n"), std::string::npos);
  EXPECT_NE(text.find("credit=79.5\n"), std::string::npos);
}

// Credits are the balance over the factor, rounded: 12.34 / 0.05 = 246.8 gives 247, where cutting
// off the fraction would give 246. The balance itself keeps its cents.
TEST(EntryReset, SetsTheDenominationFactorAndWholeCredits) {
  Game g(
      "[prefs]\ndenom=5\nmusic=1\ntheme=1\nspeedpick=2\nfirstlaunch=1\n"
      "[fakemoney]\ncredit=12.34\n");
  g.h.launch();
  g.h.touch("Play");
  EXPECT_EQ(g.h.screen(), "ClassicRoom");
  EXPECT_DOUBLE_EQ(g.s().denom2, 0.05);
  EXPECT_EQ(g.s().credits, 247);
  EXPECT_EQ(g.s().showcredits, 1);
  EXPECT_DOUBLE_EQ(g.s().credit, 12.34);
}

// Each pass changes the denomination on the title screen and enters again, as the factor is worked
// out on entry. Denom 25 gives 500 / 0.25 = 2000 credits. The back key returns to the title for
// the next pass.
TEST(EntryReset, CreditsFollowTheDenominationNeverTheBalance) {
  Game g;
  g.h.launch();
  for (int denom : {1, 2, 5, 10, 25, 50, 100}) {
    g.s().denom = denom;
    g.h.touch("Play");
    EXPECT_EQ(g.s().credits, 500 / keno::denom_factor(denom)) << denom;
    EXPECT_EQ(g.s().credit, 500);
    g.h.back_key();
  }
}

// The stake of 4 * 0.01 stays spent, leaving 499.96, yet no loss is counted because the game never
// settled. The second game shows that nothing of the broken draw carries over into a new one.
TEST(EntryReset, LeavingDuringADrawAbandonsTheGame) {
  Game g;
  keno::test::enter_play(g.h, 4);
  for (int k : {10, 20, 30}) g.h.touch("Normal" + std::to_string(k));
  g.h.touch("StartRoll");
  g.h.frame(200);  // some balls are down
  // Stops the test if the draw has not got this far, as leaving would then not interrupt a draw
  // and the checks below would prove little.
  ASSERT_GT(g.s().z[5], 0);
  g.h.back_key();
  EXPECT_EQ(g.h.screen(), "GameStart");
  g.h.touch("Play");
  g.h.frame();
  auto& s = g.s();
  for (int k = 1; k <= 80; ++k) EXPECT_EQ(s.n[k], keno::Open);
  EXPECT_EQ(s.numberspicked, 0);
  EXPECT_EQ(s.bet, 0);
  EXPECT_DOUBLE_EQ(s.credit, 500 - 4 * 0.01);
  EXPECT_EQ(s.losses, 0);
  EXPECT_EQ(g.h.count("Bs"), 0);
  // The next game draws a full 20 balls.
  s.bet = 1;
  for (int k : {1, 2, 3}) g.h.touch("Normal" + std::to_string(k));
  g.h.touch("StartRoll");
  // The limit of 2000 frames turns a game that never ends into a failure instead of a hang.
  EXPECT_GT(g.h.run_until([&] { return s.gameover == 1; }, 2000), 0);
  for (int i = 1; i <= 20; ++i) EXPECT_GT(s.z[i], 0) << i;
  EXPECT_EQ(g.h.count("Bs"), 20);
}

TEST(SaveFile, AnUnwritableFolderNeverStopsPlay) {
  Game g;
  // A plain file where the save folder's file should go: every replace fails.
  std::filesystem::remove_all(g.dir);
  keno::test::write_file(g.dir, "not a folder");
  // A second harness whose folder would lie beneath a plain file, so it can be neither created nor
  // written to. Play then rests on memory alone: the stake of 10 * 0.01 comes off 500 while the
  // save text stays empty.
  keno::testing::Harness h({g.dir / "sub", 3, ""});
  h.launch();
  EXPECT_EQ(h.state().credit, 500);
  h.touch("Play");
  h.frame();
  h.state().bet = 10;
  for (int k : {5, 6, 7}) h.touch("Normal" + std::to_string(k));
  h.touch("StartRoll");
  EXPECT_DOUBLE_EQ(h.state().credit, 499.9);
  EXPECT_EQ(h.save_file_text(), "");
  std::filesystem::remove(g.dir);
}

// The key mine belongs to no field of the game, so it can come back only from text read before the
// file was removed. The removal must therefore follow enter_play. The credit is 100 less a stake
// of 0.01.
TEST(SaveFile, AVanishedFileLosesNoKeyOnTheNextWrite) {
  Game g(
      "[prefs]\ndenom=1\nmusic=1\ntheme=1\nspeedpick=2\nfirstlaunch=1\nmine=7\n"
      "[fakemoney]\ncredit=100\n");
  keno::test::enter_play(g.h, 1);
  std::filesystem::remove(g.h.save_path());
  for (int k : {1, 2, 3}) g.h.touch("Normal" + std::to_string(k));
  g.h.touch("StartRoll");
  const std::string text = g.h.save_file_text();
  EXPECT_NE(text.find("mine=7"), std::string::npos);
  EXPECT_NE(text.find("speedpick=2"), std::string::npos);
  EXPECT_NE(text.find("credit=99.99"), std::string::npos);
}

// Each opening reads the file again: what was changed in it from outside
// since the game last wrote it is kept, not the game's own last text.
TEST(SaveFile, AKeyWrittenFromOutsideBetweenGamesIsKeptOnTheNextWrite) {
  Game g;
  keno::test::enter_play(g.h, 1);
  for (int k : {1, 2, 3}) g.h.touch("Normal" + std::to_string(k));
  g.h.touch("StartRoll");
  // Waits for the first game to end, so that the next touch of StartRoll starts another game and
  // writes its stake.
  g.h.run_until([&] { return g.s().ispicking == 0; }, 5000);
  const std::string written = g.h.save_file_text();
  ASSERT_NE(written.find("credit="), std::string::npos);
  keno::test::write_file(g.h.save_path(), written + "[mine]\nnote=kept\n");
  g.h.touch("StartRoll");
  const std::string text = g.h.save_file_text();
  EXPECT_NE(text.find("[mine]\nnote=kept\n"), std::string::npos) << text;
  // Without this check the one above would pass even if the touch wrote nothing, since the test
  // put that section there itself.
  EXPECT_NE(text, written + "[mine]\nnote=kept\n");  // the stake went in too
}

// Balances must survive a restart bit for bit. 499.99999999999994 is the double just below 500 and
// would turn into 500 at fewer digits. Negative zero is written as plain 0, which still compares
// equal.
TEST(IniText, NumbersAreWrittenInTheShortestFormThatReadsBackTheSame) {
  for (double v : {0.0, -0.0, 500.0, 539.99, 0.1 + 0.2, -12.5, 1e-7, 123456789.125,
                   499.99999999999994, 1e300}) {
    const std::string text = keno::format_number(v);
    const auto back = keno::parse_number(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, v) << text;
  }
  EXPECT_EQ(keno::format_number(539.99), "539.99");
  EXPECT_EQ(keno::format_number(-0.0), "0");
  // The whole text must be one finite decimal number: trailing notes, a decimal comma, hex and a
  // value too large for a double give no result, not a partial one.
  for (const char* bad : {"abc", "", "nan", "inf", "0x10", "1,5", "5 ; note", "1e999"})
    EXPECT_FALSE(keno::parse_number(bad)) << bad;
}

// A changed line loses the spaces around its equals sign, and line ends come out as plain
// newlines. A new key goes after the last key of its section, before the blank line, and a new
// section goes at the very end, after the closing comment. Lookup ignores the case of a key but
// stays within the section asked for.
TEST(IniText, SetUpdatesInPlaceAddsMissingKeysAndSections) {
  keno::IniDocument doc("[a]\r\nx = 1\r\n\r\n[b]\ny=2\n; end\n");
  doc.set("a", "x", "5");
  doc.set("a", "new", "6");
  doc.set("c", "z", "7");
  EXPECT_EQ(doc.text(), "[a]\nx=5\nnew=6\n\n[b]\ny=2\n; end\n[c]\nz=7\n");
  EXPECT_EQ(doc.get("b", "Y"), "2");
  EXPECT_FALSE(doc.get("a", "y"));
}

}  // namespace
