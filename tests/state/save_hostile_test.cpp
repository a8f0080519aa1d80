// Save files edited or damaged by hand, read at launch: the launch keeps
// running, every saved field gets a defined value, and the next write keeps
// what the game does not own and reads the same in other INI readers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/file_storage.hpp"
#include "runtime/ini.hpp"
#include "support/save_support.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using keno::test::Game;
using Fields = std::map<std::string, double>;

// Sound file that the cases below damage one piece at a time. Besides the game's keys it holds
// three things the game does not own, a comment line, language and the [other] section, so a write
// that drops foreign content shows up. An edit finds its place by text, so each string a case
// replaces must first occur at the key it means.
const std::string base_file =
    "; my keno\n"
    "[prefs]\ndenom=5\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\nlanguage=fr\n"
    "[fakemoney]\ncredit=250.5\noverall=-12.25\nwins=7\nlosses=9\nextrachances=2\n"
    "extrawins=1\nbestwin=40\nzerohits=3\n"
    "[stats]\nball3=1.5\nball4=-2\nball5=0\nball6=3.25\nball7=0\nball8=-1\nball9=0\nball10=-3\n"
    "ball10games=4\nball10h0=1\nball10h4=1\nball10h5=2\nball10h6=3\nball10h7=4\nball10h8=5\n"
    "ball10h9=6\nball10h10=7\n"
    "[other]\nkeep=me\n";

// The same numbers as base_file, keyed "section/key". The launch test compares whole maps, so a
// key missing here or one too many fails as surely as a wrong value; language and other/keep are
// absent because they are not saved fields.
Fields base_fields() {
  Fields f{{"prefs/denom", 5},
           {"prefs/music", 1},
           {"prefs/theme", 1},
           {"prefs/speedpick", 3},
           {"prefs/firstlaunch", 1},
           {"fakemoney/credit", 250.5},
           {"fakemoney/overall", -12.25},
           {"fakemoney/wins", 7},
           {"fakemoney/losses", 9},
           {"fakemoney/extrachances", 2},
           {"fakemoney/extrawins", 1},
           {"fakemoney/bestwin", 40},
           {"fakemoney/zerohits", 3},
           {"stats/ball3", 1.5},
           {"stats/ball4", -2},
           {"stats/ball5", 0},
           {"stats/ball6", 3.25},
           {"stats/ball7", 0},
           {"stats/ball8", -1},
           {"stats/ball9", 0},
           {"stats/ball10", -3},
           {"stats/ball10games", 4},
           {"stats/ball10h0", 1}};
  // Gives ball10h4 = 1 up to ball10h10 = 7, matching the lines in base_file.
  for (int h = 4; h <= 10; ++h) f["stats/ball10h" + std::to_string(h)] = h - 3;
  return f;
}

// A first launch: what a missing file gives.
Fields fresh_fields() {
  // Starting from a default GameState brings in every saved key, so just the ones a first launch
  // sets differently are named below.
  Fields f = keno::test::saved_fields(keno::GameState{});
  f["prefs/denom"] = 1;
  f["prefs/music"] = 1;
  f["prefs/theme"] = 1;
  f["prefs/speedpick"] = 2;
  f["prefs/firstlaunch"] = 1;
  f["fakemoney/credit"] = 500;
  return f;
}

// What must still be in the file after a game has been played. Balances and counts are left out of
// both lists because play changes them; the test compares those with memory instead.
const std::vector<std::string> base_kept = {"prefs/language=fr", "other/keep=me"};
const std::vector<std::string> fresh_kept = {"prefs/denom=1", "prefs/music=1", "prefs/theme=1",
                                             "prefs/speedpick=2", "prefs/firstlaunch=1"};

// Replaces the first match only. Throwing when there is none keeps a case from quietly testing the
// unedited file after base_file changes.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return text.replace(at, from.size(), to);
}

std::string line_endings(const std::string& text, const std::string& ending) {
  std::string out;
  for (char c : text) out += c == '\n' ? ending : std::string(1, c);
  return out;
}

// The fixed seed gives the same bytes on every run. Line breaks are skipped, so the result is one
// long line with no structure to read.
std::string garbage(std::size_t size) {
  std::mt19937 gen(8);
  std::string out;
  while (out.size() < size) {
    const char c = static_cast<char>(gen() & 0xFF);
    if (c != '\n' && c != '\r') out += c;
  }
  // A NUL and a byte that never occurs in UTF-8 are put at fixed places, so both are there
  // whatever the generator drew. This needs a size of at least 12.
  out[10] = '\0';
  out[11] = '\xFF';
  return out;
}

enum class Aside { No, Yes };

// One damaged file and what must come of it: make runs before the launch, fields is checked right
// after it, and kept is checked once a game has been played.
struct Case {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts the save file in place
  Fields fields;                              // every saved field after launch
  std::vector<std::string> kept;              // "section/key=value" the file holds after one game
  Aside aside = Aside::No;                    // the file was set aside as savedata.ini.bad-1
};

// The text is captured by value because the returned function runs inside the test, long after
// this call's argument is gone.
std::function<void(const fs::path&)> text(std::string t) {
  return [t](const fs::path& p) { keno::test::write_file(p, t); };
}

// A mistyped key in changes is added rather than refused, and then fails the whole-map comparison.
Fields with(Fields f, const Fields& changes) {
  for (const auto& [k, v] : changes) f[k] = v;
  return f;
}

std::vector<std::string> plus(std::vector<std::string> v, const std::vector<std::string>& more) {
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

std::string base_with(const std::string& from, const std::string& to) {
  return replaced(base_file, from, to);
}

// Edits run in order, each on the result of the one before, so a later edit can match text an
// earlier one put in.
std::string base_with(const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string t = base_file;
  for (const auto& [from, to] : edits) t = replaced(t, from, to);
  return t;
}

// The expectations rest on a few reading rules. The last of several equal keys wins, whatever its
// case: wins=3, wins=7, WINS=8 reads as 8. Text that is no plain number reads as 0. Credit is held
// within 1e12 either side of zero, and counts are cut to whole numbers from 0 to 1e9, so
// losses=2.75 gives 2 and zerohits=1e300 gives 1e9.
std::vector<Case> cases() {
  // Preferences follow another rule. A whole number outside the allowed set gets a default in
  // memory while its text stays in the file: denom=3 plays as 1 and is still 3 on disk. Text that
  // is not a whole number, such as abc or 2.5, is replaced in the file by the default.
  const Fields base = base_fields();
  // Expected when nothing could be used. Being set aside does not imply it: OneDamagedLine is kept
  // as a .bad file, yet all its good lines are read. A missing firstlaunch resets the credit to
  // 500 and leaves the other fields as saved.
  const Fields fresh = fresh_fields();
  return {
      {"Empty", text(""), fresh, fresh_kept},
      {"OnlyBlankLines", text("\n\n  \n\t\n"), fresh, fresh_kept},
      {"BinaryGarbage", text(garbage(4096)), fresh, fresh_kept, Aside::Yes},
      {"FiftyMegabytes",
       [](const fs::path& p) {
         // The content is sound and the padding is only comment lines, so size alone makes the
         // launch refuse it.
         std::string big = base_file;
         // Each pad is 1003 bytes, and the loop stops at the first size of 50 MiB (52428800 bytes)
         // or more.
         const std::string pad = "; " + std::string(1000, 'x') + "\n";
         while (big.size() < 50u << 20) big += pad;
         keno::test::write_file(p, big);
       },
       fresh, fresh_kept, Aside::Yes},
      {"ADirectory",
       [](const fs::path& p) {
         // A folder with a file inside cannot be removed by a plain remove, so the launch has to
         // move it out of the way whole.
         fs::create_directories(p);
         keno::test::write_file(p / "inside", "x");
       },
       fresh, fresh_kept, Aside::Yes},
      {"APipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fresh,
       fresh_kept, Aside::Yes},
      {"CrLfLineEndings", text(line_endings(base_file, "\r\n")), base, base_kept},
      {"LoneCrLineEndings", text(line_endings(base_file, "\r")), base, base_kept},
      {"Utf8ByteOrderMark", text("\xEF\xBB\xBF" + base_file), base, base_kept},
      {"NoFinalNewline", text(base_file.substr(0, base_file.size() - 1)), base, base_kept},
      {"TrailingNulBytes", text(base_file + std::string(300, '\0')), base, base_kept},
      {"OneDamagedLine", text(base_with("keep=me\n", "keep=me\nbad=\xFF\xFE\x01x\nalso=fine\n")),
       base, plus(base_kept, {"other/also=fine"}), Aside::Yes},
      {"DuplicateSections",
       text(base_file + "[fakemoney]\ncredit=99\nnote=dup\n[prefs]\nspeedpick=1\n"),
       with(base, {{"fakemoney/credit", 99}, {"prefs/speedpick", 1}}),
       plus(base_kept, {"fakemoney/note=dup", "prefs/speedpick=1"})},
      {"DuplicateKeys", text(base_with("wins=7\n", "wins=3\nwins=7\nWINS=8\n")),
       with(base, {{"fakemoney/wins", 8}}), base_kept},
      {"KeysOutsideAnySection", text("credit=9999\nwins=5\n" + base_file), base, base_kept},
      {"IndentedLinesAndSpacedHeaders",
       text("  [ prefs ]\n  denom = 5\n\tmusic=1\n theme=1\nspeedpick : 3\nfirstlaunch=1\n"
            "language=fr\n[fakemoney]   \n  credit   =   250.5   \n" +
            base_file.substr(base_file.find("overall="))),
       base, base_kept},
      {"WhatReadsAsAContinuationElsewhere",
       text(base_with("credit=250.5\n", "credit=250.5\n    77\n")), base, base_kept},
      {"HeaderFollowedByText", text(base_with("[fakemoney]\n", "[fakemoney] money=yes\n")), base,
       base_kept},
      {"VeryLongLines",
       text("; " + std::string(300000, 'c') + "\n" +
            base_with("credit=250.5\n", "credit=250.5" + std::string(100000, ' ') + "\n") +
            "big=" + std::string(200000, 'v') + "\n"),
       base, plus(base_kept, {"other/big=" + std::string(200000, 'v')})},
      {"CreditNotANumber", text(base_with("credit=250.5", "credit=abc")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditHuge", text(base_with("credit=250.5", "credit=1e308")),
       with(base, {{"fakemoney/credit", 1e12}}), base_kept},
      {"CreditHugelyNegative", text(base_with("credit=250.5", "credit=-1e308")),
       with(base, {{"fakemoney/credit", -1e12}}), base_kept},
      {"CreditBeyondADouble", text(base_with("credit=250.5", "credit=1e999")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditNan", text(base_with("credit=250.5", "credit=nan")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditInf", text(base_with("credit=250.5", "credit=inf")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditMinusInf", text(base_with("credit=250.5", "credit=-inf")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditMinusZero", text(base_with("credit=250.5", "credit=-0")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditDecimalComma", text(base_with("credit=250.5", "credit=1,5")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditWithANote", text(base_with("credit=250.5", "credit=250.5 ; mine")),
       with(base, {{"fakemoney/credit", 0}}), base_kept},
      {"CreditPlusSign", text(base_with("credit=250.5", "credit=+250.5")), base, base_kept},
      {"OverallHexadecimal", text(base_with("overall=-12.25", "overall=0x10")),
       with(base, {{"fakemoney/overall", 0}}), base_kept},
      {"DenomOutsideTheTable", text(base_with("denom=5", "denom=3")),
       with(base, {{"prefs/denom", 1}}), plus(base_kept, {"prefs/denom=3"})},
      {"DenomNotANumber", text(base_with("denom=5", "denom=abc")), with(base, {{"prefs/denom", 1}}),
       plus(base_kept, {"prefs/denom=1"})},
      {"DenomFractional", text(base_with("denom=5", "denom=2.5")), with(base, {{"prefs/denom", 1}}),
       plus(base_kept, {"prefs/denom=1"})},
      {"SpeedpickSeven", text(base_with("speedpick=3", "speedpick=7")),
       with(base, {{"prefs/speedpick", 2}}), plus(base_kept, {"prefs/speedpick=7"})},
      {"MusicMinusOne", text(base_with("music=1", "music=-1")), with(base, {{"prefs/music", 2}}),
       plus(base_kept, {"prefs/music=-1"})},
      {"ThemeThree", text(base_with("theme=1", "theme=3")), with(base, {{"prefs/theme", 1}}),
       plus(base_kept, {"prefs/theme=3"})},
      {"FirstlaunchSeven", text(base_with("firstlaunch=1", "firstlaunch=7")), base, base_kept},
      {"FirstlaunchMissing", text(base_with("firstlaunch=1\n", "")),
       with(base, {{"fakemoney/credit", 500}}), plus(base_kept, {"prefs/firstlaunch=1"})},
      {"CountsNegativeFractionalAndHuge",
       text(base_with({{"wins=7", "wins=-5"},
                       {"losses=9", "losses=2.75"},
                       {"zerohits=3", "zerohits=1e300"},
                       {"extrawins=1", "extrawins=-0.5"}})),
       with(base, {{"fakemoney/wins", 0},
                   {"fakemoney/losses", 2},
                   {"fakemoney/zerohits", 1e9},
                   {"fakemoney/extrawins", 0}}),
       base_kept},
      {"StatisticsNotNumbers",
       text(base_with({{"ball10h7=4", "ball10h7=x"}, {"ball6=3.25", "ball6=--1"}})),
       with(base, {{"stats/ball10h7", 0}, {"stats/ball6", 0}}), base_kept},
  };
}

// The line at the bottom of the title screen, "" when there is none.
std::string title_line(const keno::testing::Harness& h) {
  // The line is known by its position alone: the first text the harness lists with y above 600.
  // Another text drawn that low and listed earlier would be taken for it.
  for (const auto& t : h.texts())
    if (t.y > 600) return t.text;
  return "";
}

// Both parameterised tests go through launch_and_play, so each sees a file that was damaged,
// launched on and written again by play.
class HostileSaveFile : public ::testing::TestWithParam<Case> {
 protected:
  // Launches on the case's file, checks the launch, then plays one game's
  // START so that the file is written again.
  void launch_and_play(Game& g) {
    const Case& c = GetParam();
    const fs::path path = g.h.save_path();
    c.make(path);
    // Only a regular file is read here. Opening a pipe for reading would block until someone
    // writes to it, and a folder has no text.
    const std::string original = fs::is_regular_file(path) ? keno::test::read_text(path) : "";

    g.h.launch();
    g.h.frame(5);
    EXPECT_EQ(keno::test::saved_fields(g.s()), c.fields);
    // The map comparison cannot tell -0 from 0, as the two compare equal, so the sign is looked at
    // separately. CreditMinusZero depends on this.
    if (g.s().credit == 0) {
      EXPECT_FALSE(std::signbit(g.s().credit));
    }

    const fs::path aside = path.string() + ".bad-1";
    // The title line says where the file went, for this visit alone.
    EXPECT_EQ(title_line(g.h), c.aside == Aside::Yes
                                   ? "Your saved game could not be read; it was kept as "
                                     "savedata.ini.bad-1"
                                   : "");
    if (c.aside == Aside::Yes) {
      // symlink_status looks at the name itself without following a link, so a dangling link
      // counts as present too.
      EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
      // A folder or a pipe set aside is checked for presence only; contents are compared for
      // regular files.
      if (fs::is_regular_file(aside)) {
        EXPECT_EQ(fs::file_size(aside), original.size());
        // Above 1 MiB the size check has to do, since a mismatch would print both texts in full.
        if (original.size() < (1u << 20)) {
          EXPECT_EQ(keno::test::read_text(aside), original);
        }
      }
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
    }

    ASSERT_TRUE(g.h.touch("Play"));
    g.h.frame();
    ASSERT_TRUE(g.h.touch("BetOne"));
    for (int k : {7, 8, 9}) g.h.touch("Normal" + std::to_string(k));
    // Taken after the bet and the picks, so the check below measures START alone.
    const double before = g.s().credit;
    ASSERT_TRUE(g.h.touch("StartRoll"));
    ASSERT_EQ(g.s().ispicking, 1);
    // Even a balance clamped to 1e12 must come out of the bet finite, and START may not raise it
    // by 500 or more.
    EXPECT_TRUE(std::isfinite(g.s().credit));
    EXPECT_LT(g.s().credit, before + 500);
    // A game may stop to offer an additional pick. The wait ends at that offer or at the end of
    // the game, the offer is declined, and the second wait sees the game out. Both waits give up
    // after a limit, which is why ispicking is asserted again afterwards.
    g.h.run_until([&] { return g.s().ispicking == 0 || g.h.exists("Additional"); }, 5000);
    if (g.h.exists("CancelAdditional")) g.h.touch("CancelAdditional");
    g.h.run_until([&] { return g.s().ispicking == 0; }, 5000);
    ASSERT_EQ(g.s().ispicking, 0);
    // With the file set aside there is no earlier text to excuse a difference, so every saved key
    // written must then match memory.
    original_ = c.aside == Aside::Yes ? "" : original;
  }
  std::string original_;  // the file as the launch found it, "" when set aside
};

TEST_P(HostileSaveFile, LaunchDefinesEveryFieldAndTheNextWriteKeepsWhatIsNotOurs) {
  Game g;
  launch_and_play(g);
  const Case& c = GetParam();
  const std::string after = g.h.save_file_text();
  ASSERT_FALSE(after.empty());
  EXPECT_TRUE(keno::is_text(after));
  const keno::IniDocument doc(after);
  // What we write reads back the same and is written again unchanged.
  EXPECT_EQ(keno::IniDocument(after).text(), after);
  // Compared as text, so the file must hold exactly the form format_number gives and not merely an
  // equal number.
  EXPECT_EQ(doc.get("fakemoney", "credit"), keno::format_number(g.s().credit));
  // Splits at the first slash and the first equals sign: "prefs/denom=3" gives section prefs, key
  // denom, value 3. The failure message is cut to 60 characters because one value is 200000 long.
  for (const auto& entry : c.kept) {
    const auto slash = entry.find('/');
    const auto eq = entry.find('=');
    EXPECT_EQ(doc.get(entry.substr(0, slash), entry.substr(slash + 1, eq - slash - 1)),
              entry.substr(eq + 1))
        << entry.substr(0, 60);
  }
  // Every saved key in the file holds the value in memory, or, when no event
  // has written it yet, its text from the original file.
  const auto fields = keno::test::saved_fields(g.s());
  const keno::IniDocument original(original_);
  for (const auto& e : doc.entries()) {
    const std::string key = e.section + "/" + e.key;
    // Keys the game does not own, such as language, have no field to compare with.
    if (fields.count(key) == 0) continue;
    // Lets through a value the game overrode in memory but left in the file, such as denom=3 while
    // memory holds 1.
    if (original.get(e.section, e.key) == e.value) continue;
    EXPECT_EQ(keno::parse_number(e.value), fields.at(key)) << key;
  }
  // Nothing of ours is left beside the file but what was set aside and the
  // player's record of games.
  int others = 0;
  // Catches temporary files that a write failed to rename or remove.
  for (const auto& e : fs::directory_iterator(g.dir))
    if (e.path().filename() != "savedata.ini" && e.path().filename() != "savedata.ini.bad-1" &&
        e.path().filename() != "history.ini")
      ++others;
  EXPECT_EQ(others, 0);
}

// A damaged file set aside is said once, with the name it was kept as, and
// the next damaged file takes the next name.
TEST(DamagedSaveFile, IsSaidOnceOnTheTitleLineWithTheNameItWasKeptAs) {
  const fs::path dir = keno::test::fresh_dir();
  // Both rounds use one folder, so the second launch finds savedata.ini.bad-1 already there and
  // has to take bad-2 without overwriting it.
  for (int n = 1; n <= 2; ++n) {
    // The length is passed because the text contains a NUL; built from the bare pointer, the
    // string would end right after "denom=".
    keno::test::write_file(dir / "savedata.ini", std::string("[prefs]\ndenom=\0\x01\x02\n", 19));
    keno::testing::Harness h({dir, 1, ""});
    h.launch();
    EXPECT_EQ(h.state().credit, 500);
    const std::string said =
        "Your saved game could not be read; it was kept as savedata.ini.bad-" + std::to_string(n);
    EXPECT_EQ(title_line(h), said);
    // The line has to outlast the first frames and goes only once the player leaves the title
    // screen and returns.
    h.frame(30);
    EXPECT_EQ(title_line(h), said);
    ASSERT_TRUE(h.touch("Info"));
    h.frame();
    ASSERT_TRUE(h.touch("Return"));
    h.frame();
    EXPECT_EQ(title_line(h), "");
    EXPECT_TRUE(fs::exists(dir / ("savedata.ini.bad-" + std::to_string(n))));
  }
  fs::remove_all(dir);
}

TEST_P(HostileSaveFile, TheFileWrittenReadsTheSameInConfigparser) {
  if (!keno::test::python_available()) GTEST_SKIP() << "no /usr/bin/python3";
  Game g;
  launch_and_play(g);
  const auto view = keno::test::configparser_view(g.h.save_path());
  ASSERT_EQ(view.error, "");
  // Only numbers are compared. Values such as language=fr do not parse and are skipped.
  for (const auto& e : keno::IniDocument(g.h.save_file_text()).entries()) {
    const auto ours = keno::parse_number(e.value);
    if (!ours) continue;
    const std::string key = e.section + "/" + e.key;
    // Asserted before the lookup, since at() would throw on a missing key and hide which one it
    // was.
    ASSERT_EQ(view.numbers.count(key), 1u) << key;
    EXPECT_EQ(view.numbers.at(key), *ours) << key;
  }
}

// Every saved key, with values whose text is easy to get wrong, written as
// play writes them and read back by configparser as the same doubles.
TEST(SaveFileText, EveryKeyReadsBackTheSameInConfigparser) {
  if (!keno::test::python_available()) GTEST_SKIP() << "no /usr/bin/python3";
  Game g;
  g.h.launch();
  auto& s = g.s();
  // Doubles that lose something when printed carelessly: 0.1 + 0.2 needs 17 significant digits,
  // 5e-324 is the smallest positive double, and 1e21 and 1e-7 are where many printers switch to an
  // exponent.
  const double awkward[] = {
      0.1 + 0.2, 1e-7, 499.99999999999994, -12.5, 1e12, -1e12, 123456789.125, 1e21, 5e-324, 539.99,
      0.01,      -0.0};
  int i = 0;
  Fields written;
  {
    // The inner block ends the life of f before the file is read back below.
    auto f = g.h.app().save().open();
    for (const auto& [key, unused] : keno::test::saved_fields(s)) {
      const auto slash = key.find('/');
      // Twelve values are dealt in turn over thirty keys, so each value is written under at least
      // two of them.
      const double v = awkward[static_cast<std::size_t>(i++) % std::size(awkward)];
      f.write(key.substr(0, slash), key.substr(slash + 1), v);
      written[key] = v;
    }
  }
  const auto view = keno::test::configparser_view(g.h.save_path());
  ASSERT_EQ(view.error, "");
  const keno::IniDocument doc(g.h.save_file_text());
  int keys = 0;
  for (const auto& e : doc.entries()) {
    const auto ours = keno::parse_number(e.value);
    ASSERT_TRUE(ours) << e.key;
    // Equality of doubles treats -0 and 0 as the same, so the sign of a zero is not checked here.
    // A key in the file that was not written above makes at() throw.
    EXPECT_EQ(*ours, written.at(e.section + "/" + e.key)) << e.key;
    EXPECT_EQ(view.numbers.at(e.section + "/" + e.key), *ours) << e.key << "=" << e.value;
    ++keys;
  }
  // 5 in prefs, 8 in fakemoney and 17 in stats. A new saved key must raise this number; the check
  // also catches a key that never reached the file.
  EXPECT_EQ(keys, 30);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileSaveFile, ::testing::ValuesIn(cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

namespace {

// A text as found and the exact text it must become.
struct TextCase {
  const char* given;
  const char* written;
};

class IniNormalForm : public ::testing::TestWithParam<TextCase> {};

// Lines that INI readers would take differently are put into the one form they
// all read alike, and that form is kept as it is.
TEST_P(IniNormalForm, IsWhatEveryReaderReadsAlike) {
  const auto& c = GetParam();
  const std::string written = keno::IniDocument(c.given).text();
  EXPECT_EQ(written, c.written);
  // Normalising twice must change nothing, or the file would drift a little with each write.
  EXPECT_EQ(keno::IniDocument(written).text(), written);
  // A document keys were set on reads back from its text as the same
  // document: the save file keeps the one it wrote rather than read it again.
  keno::IniDocument doc(c.given);
  // Covers three places a key can land: section a, where x may already exist, a new key in that
  // section, and a section of its own. Documents without [a], such as the empty one, have to
  // create it.
  const auto set_some = [](keno::IniDocument& d, const char* v) {
    d.set("a", "x", v);
    d.set("a", "New", v);
    d.set("fresh", "k", v);
  };
  set_some(doc, "5");
  // Equal text is not enough, because two documents could print alike and still place later keys
  // differently. Hence the second round of the same changes on both, followed by one more
  // comparison.
  keno::IniDocument back(doc.text());
  EXPECT_EQ(back.text(), doc.text());
  set_some(doc, "6");
  set_some(back, "6");
  back.set("b", "y", "7");
  doc.set("b", "y", "7");
  EXPECT_EQ(back.text(), doc.text());
}

// The rows show the rules. A repeated section is merged into its first appearance, and an earlier
// duplicate key becomes a comment, so "x=1" followed by "X : 2" leaves "; x=1". Keys before any
// section and lines that are neither key nor header are commented out too. Indentation and a byte
// order mark go, CRLF and a lone CR become a newline, and a missing last newline is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniNormalForm,
    ::testing::Values(TextCase{"[a]\nx=1\n[b]\ny=2\n[a]\nz=3\nx=4\n",
                               "[a]\n; x=1\nz=3\nx=4\n[b]\ny=2\n"},
                      TextCase{"[a]\nx=1\nX : 2\n", "[a]\n; x=1\nX : 2\n"},
                      TextCase{"k=v\n; note\n[a]\n", "; k=v\n; note\n[a]\n"},
                      TextCase{"  [ a ]  \n  x = 1  \n\t# c\n", "[a]\nx = 1\n# c\n"},
                      TextCase{"[a]\nhello\n=5\n[]\n[ ]\n[a]b]\n[open\n",
                               "[a]\n; hello\n; =5\n; []\n; [ ]\n; [a]b]\n; [open\n"},
                      TextCase{"[a] ; money\nx=1", "[a] ; money\nx=1\n"},
                      TextCase{"[a]=5\nx=1\n", "[a] =5\nx=1\n"},
                      TextCase{"\xEF\xBB\xBF[a]\r\nx=1\ry=2\r\n\r\n", "[a]\nx=1\ny=2\n\n"},
                      TextCase{"", ""}));

TEST(IniNormalForm, ANewKeyGoesAfterTheLastLineOfItsSectionNotAfterTheBlanks) {
  // The second [a] is folded into the first, so z=3 becomes the last line of that section and
  // new=6 goes right after it, ahead of the blank line before [b].
  keno::IniDocument doc("[a]\nx=1\n\n[b]\ny=2\n[a]\nz=3\n\n");
  doc.set("a", "new", "6");
  // Section names are case-sensitive, so "A" starts a section at the end instead of adding to [a].
  // Key names are not, as the lookup of NEW below shows.
  doc.set("A", "k", "7");
  EXPECT_EQ(doc.text(), "[a]\nx=1\n\nz=3\nnew=6\n\n[b]\ny=2\n[A]\nk=7\n");
  EXPECT_EQ(doc.get("a", "NEW"), "6");
  EXPECT_FALSE(doc.get("b", "new"));
}

TEST(IniNumbers, OnlyPlainDecimalNumbersRead) {
  // A bare leading or trailing point, a plus sign and surrounding blanks are accepted. The last
  // value is the largest finite double, which must not be taken for an overflow.
  const std::pair<const char*, double> good[] = {
      {"5", 5},      {"-5", -5},     {"+5", 5},
      {"5.", 5},     {".5", 0.5},    {"-.5", -0.5},
      {"1e5", 1e5},  {"1E-5", 1e-5}, {"  7\t", 7},
      {"1e+2", 100}, {"0.1", 0.1},   {"1.7976931348623157e308", 1.7976931348623157e308}};
  for (const auto& [text, value] : good) EXPECT_EQ(keno::parse_number(text), value) << text;
  // The whole text must be a number: a trailing note, a decimal comma or hexadecimal refuses it
  // all instead of reading the part in front. Values out of range at either end, 1e999 and 1e-999,
  // are refused as well and not turned into infinity or zero.
  for (const char* bad :
       {"",         "-",     ".",      "-.",     "e5",  "1e",    "1e+",  "+-1",
        "--1",      "1.2.3", "0x10",   "1,5",    "nan", "-nan",  "inf",  "-inf",
        "infinity", "1e999", "-1e999", "1e-999", "1 5", "5 ; x", "5abc", "\xEF\xBC\x95"})
    EXPECT_FALSE(keno::parse_number(bad)) << bad;
  // Infinity and NaN are written as 0 because parse_number would refuse their names when the file
  // is read again.
  EXPECT_EQ(keno::format_number(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(keno::format_number(std::numeric_limits<double>::quiet_NaN()), "0");
}

}  // namespace
