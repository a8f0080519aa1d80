// history.ini, the player's record: what it holds after games played with
// every ball known, what it leaves out, what it keeps over a relaunch, what it
// makes of a file it cannot trust, and that savedata.ini never notices it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/paytable.hpp"
#include "keno/play_record.hpp"
#include "runtime/ini.hpp"
#include "support/record_support.hpp"
#include "support/save_support.hpp"

namespace {

namespace fs = std::filesystem;
using keno::test::denom_file;
using keno::test::KnownGame;
using keno::test::mark;
using keno::test::misses;
using keno::test::Offer;
using keno::test::play_known;
using keno::test::value;

double number(const std::string& text) {
  return keno::parse_number(text).value_or(-1e300);
}

struct RecordCase {
  const char* name;
  int denom, bet;
  KnownGame game;
  // What [game1] and [spotsN] must say.
  const char *marks, *balls, *extra, *bought, *hits, *paid;
  double wagered, won;
};

std::vector<RecordCase> record_cases() {
  const std::vector<int> some_misses = {79, 2,  64, 33, 41, 8,  11, 70, 23, 56,
                                        3,  47, 38, 29, 61, 14, 52, 9,  66, 44};
  return {
      {"PlainLossThreeSpots", 25, 2, KnownGame{{80, 5, 17}, some_misses, Offer::None, {}},
       "5 17 80", "79 2 64 33 41 8 11 70 23 56 3 47 38 29 61 14 52 9 66 44", "", "0", "0", "0", 0.5,
       0},
      {"DeclinedWinPaysTheBetBack", 5, 3,
       KnownGame{{78, 12, 47, 33},
                 {33, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 78},
                 Offer::Decline,
                 {}},
       "12 33 47 78", "33 1 2 3 4 5 6 7 8 9 10 11 13 14 15 16 17 18 19 78", "", "0", "2", "3", 0.15,
       0.15},
      {"BoughtExtraDrawHitsOnce", 100, 1,
       KnownGame{{6, 5, 4, 3, 2, 1},
                 {6, 4, 2, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
                 Offer::Buy,
                 {50, 5, 60}},
       "1 2 3 4 5 6", "6 4 2 1 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22", "50 5 60", "1", "5",
       "25", 2, 25},
      {"EverySpotHitIsPaidWithoutAnOffer", 10, 10,
       KnownGame{{40, 41, 42},
                 {42, 1, 2, 3, 4, 5, 6, 7, 41, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 40},
                 Offer::None,
                 {}},
       "40 41 42", "42 1 2 3 4 5 6 7 41 8 9 10 11 12 13 14 15 16 17 40", "", "0", "3", "290", 1,
       29},
      {"TenSpotsBoughtAndLost", 1, 10,
       KnownGame{{71, 72, 73, 74, 75, 76, 77, 78, 79, 80},
                 {73, 71, 72, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                 Offer::Buy,
                 {20, 18, 19}},
       "71 72 73 74 75 76 77 78 79 80", "73 71 72 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
       "20 18 19", "1", "3", "0", 0.2, 0},
  };
}

class RecordedGame : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordedGame, HistoryHoldsTheGameAsPlayed) {
  const RecordCase& c = GetParam();
  keno::test::Table t(c.bet, 0, denom_file(c.denom));
  mark(t.h, c.game.marks);
  ASSERT_TRUE(play_known(t.h, c.game));
  const std::string text = t.h.history_file_text();
  EXPECT_EQ(value(text, "game1", "denom"), std::to_string(c.denom));
  EXPECT_EQ(value(text, "game1", "bet"), std::to_string(c.bet));
  EXPECT_EQ(value(text, "game1", "marks"), c.marks);
  EXPECT_EQ(value(text, "game1", "balls"), c.balls);
  EXPECT_EQ(value(text, "game1", "extra"), c.extra);
  EXPECT_EQ(value(text, "game1", "bought"), c.bought);
  EXPECT_EQ(value(text, "game1", "hits"), c.hits);
  EXPECT_EQ(value(text, "game1", "paid"), c.paid);
  EXPECT_EQ(value(text, "game1", "paid"), std::to_string(t.s().paid));
  EXPECT_FALSE(keno::IniDocument(text).get("game2", "balls"));
  const std::string spots = "spots" + std::to_string(c.game.marks.size());
  EXPECT_EQ(value(text, spots, "games"), "1");
  EXPECT_NEAR(number(value(text, spots, "wagered")), c.wagered, 1e-9);
  EXPECT_NEAR(number(value(text, spots, "won")), c.won, 1e-9);
  // Every spot count has its section; only the one played has figures.
  for (int s = 3; s <= 10; ++s) {
    const std::string other = "spots" + std::to_string(s);
    if (other == spots) continue;
    EXPECT_EQ(value(text, other, "games"), "0") << other;
    EXPECT_EQ(value(text, other, "wagered"), "0") << other;
    EXPECT_EQ(value(text, other, "won"), "0") << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedGame, ::testing::ValuesIn(record_cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlayRecord, KeepsTheTenNewestGamesNewestFirst) {
  keno::test::Table t(1, 3);  // marks 1, 2, 3
  // Game i draws 20 misses starting at 4 + i, so its first ball names it.
  for (int i = 0; i < 11; ++i)
    ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3}, 4 + i), Offer::None, {}})) << i;
  const std::string text = t.h.history_file_text();
  for (int n = 1; n <= 10; ++n) {
    const std::string balls = value(text, "game" + std::to_string(n), "balls");
    EXPECT_EQ(balls.substr(0, balls.find(' ')), std::to_string(4 + 11 - n)) << "game" << n;
  }
  EXPECT_FALSE(keno::IniDocument(text).get("game11", "balls"));
  // The totals count every game, not only the ten recalled.
  EXPECT_EQ(value(text, "spots3", "games"), "11");
  EXPECT_EQ(value(text, "spots3", "wagered"), "11");
}

// Where a game in progress is left by the back key.
enum class LeaveAt { Draw, Offer, ExtraDraw };

class AbandonedGame : public ::testing::TestWithParam<LeaveAt> {};

TEST_P(AbandonedGame, IsNeverRecorded) {
  keno::test::Table t(1, 3);
  const KnownGame loss{{}, misses({1, 2, 3}, 10), Offer::None, {}};
  ASSERT_TRUE(play_known(t.h, loss));
  const std::string before = t.h.history_file_text();
  ASSERT_NE(value(before, "game1", "balls"), "<missing>");

  // Two hits of three spots: a win that is offered the extra draw. Only the
  // balls drawn before leaving are queued, so none is left for the next game.
  if (GetParam() == LeaveAt::Draw) {
    t.h.queue_random({1, 2, 30});
    ASSERT_TRUE(t.h.touch("StartRoll"));
    ASSERT_GE(t.h.run_until([&] { return t.s().z[3] != 0; }, 3000), 0);
    ASSERT_EQ(t.s().ispicking, 1);
  } else {
    ASSERT_TRUE(keno::test::play_to_result(
        t.h, {1, 2, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}));
    ASSERT_TRUE(t.h.exists("Additional"));
    if (GetParam() == LeaveAt::ExtraDraw) {
      t.h.queue_random({3});
      t.h.touch("Additional");
      ASSERT_GE(t.h.run_until([&] { return t.s().extraballnumber1 != 0; }, 3000), 0);
      ASSERT_EQ(t.s().waitingbonus, 1);
    }
  }
  t.h.back_key();
  t.h.frame();
  ASSERT_EQ(t.h.screen(), "GameStart");
  EXPECT_EQ(t.h.history_file_text(), before);

  // The next game played is recorded next to the first, with nothing between.
  t.h.touch("Play");
  t.h.frame();
  t.s().bet = 1;
  mark(t.h, {1, 2, 3});
  ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3}, 50), Offer::None, {}}));
  const std::string after = t.h.history_file_text();
  EXPECT_EQ(value(after, "game2", "balls"), value(before, "game1", "balls"));
  EXPECT_EQ(value(after, "game1", "balls").substr(0, 3), "50 ");
  EXPECT_FALSE(keno::IniDocument(after).get("game3", "balls"));
  EXPECT_EQ(value(after, "spots3", "games"), "2");
}

INSTANTIATE_TEST_SUITE_P(Moments, AbandonedGame,
                         ::testing::Values(LeaveAt::Draw, LeaveAt::Offer, LeaveAt::ExtraDraw));

TEST(PlayRecord, ARelaunchCarriesOnWithTheSameRecord) {
  const fs::path dir = keno::test::fresh_dir();
  const auto session = [&](int first_ball) {
    keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
    keno::test::enter_play(h, 2);
    mark(h, {1, 2, 3, 4});
    return play_known(h, KnownGame{{}, misses({1, 2, 3, 4}, first_ball), Offer::None, {}});
  };
  ASSERT_TRUE(session(10));
  ASSERT_TRUE(session(20));
  ASSERT_TRUE(session(30));
  keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
  h.launch();
  const std::string text = h.history_file_text();
  EXPECT_EQ(value(text, "game1", "balls").substr(0, 3), "30 ");
  EXPECT_EQ(value(text, "game2", "balls").substr(0, 3), "20 ");
  EXPECT_EQ(value(text, "game3", "balls").substr(0, 3), "10 ");
  EXPECT_EQ(value(text, "spots4", "games"), "3");
  EXPECT_NEAR(number(value(text, "spots4", "wagered")), 3 * 2 * 0.01, 1e-12);
  // What the relaunched game holds in memory is what it read.
  ASSERT_EQ(h.app().record().games().size(), 3u);
  EXPECT_EQ(h.app().record().games()[0].balls[0], 30);
  EXPECT_EQ(h.app().record().spots(4).games, 3);
  fs::remove_all(dir);
}

// ------------------------------------------------------------ hostile files

// A game the machine could have played: 3 spots, one hit, a plain loss, with
// these keys changed ("<drop>" drops one). `name` is the section's name.
std::string game_text(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::pair<std::string, std::string>> keys = {
      {"denom", "5"},     {"bet", "2"},
      {"marks", "1 2 3"}, {"balls", "1 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59"},
      {"extra", ""},      {"bought", "0"},
      {"hits", "1"},      {"paid", "0"}};
  std::string out = "[" + name + "]\n";
  for (auto& [k, v] : keys) {
    bool dropped = false;
    for (const auto& [ck, cv] : changes) {
      if (ck != k) continue;
      dropped = cv == "<drop>";
      v = cv;
    }
    if (!dropped) out += k + "=" + v + "\n";
  }
  for (const auto& [ck, cv] : changes)
    if (std::none_of(keys.begin(), keys.end(), [&](const auto& kv) { return kv.first == ck; }))
      out += ck + "=" + cv + "\n";
  return out;
}

std::string game_section(int n, const std::string& key = "", const std::string& v = "") {
  if (key.empty()) return game_text("game" + std::to_string(n), {});
  return game_text("game" + std::to_string(n), {{key, v}});
}

struct HostileHistory {
  const char* name;
  std::string text;        // what history.ini holds at launch
  int games_kept;          // of the file's games
  bool set_aside = false;  // the file is kept as history.ini.bad-1
  double spots3_games = 0;
  double spots3_wagered = 0;
};

std::vector<HostileHistory> hostile_cases() {
  const std::string good = game_section(2);
  const auto broken = [&](const char* name, const char* key, const char* v) {
    return HostileHistory{name, game_section(1, key, v) + good, 1};
  };
  std::string binary = "[game1]\n";
  for (int i = 0; i < 64; ++i) binary += static_cast<char>(i * 7 % 256);
  std::string huge = good + "; " + std::string(2 << 20, 'x') + "\n";
  return {
      {"TwoGoodGames", game_section(1) + good, 2},
      broken("MarkOutOfRange", "marks", "1 2 81"),
      broken("MarkRepeated", "marks", "1 1 3"),
      broken("TooFewMarks", "marks", "1 2"),
      broken("NineteenBalls", "balls", "1 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58"),
      broken("BallRepeated", "balls", "1 41 41 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59"),
      broken("BallNotANumber", "balls",
             "1 41 forty 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59"),
      broken("HitsNotWhatTheBallsSay", "hits", "2"),
      broken("PaidNotWhatThePaytableSays", "paid", "500"),
      broken("BoughtWithoutExtraBalls", "bought", "1"),
      broken("ExtraBallsNotBought", "extra", "60 61 62"),
      broken("TwoExtraBalls", "extra", "60 61"),
      broken("DenominationNotOffered", "denom", "3"),
      broken("BetOfEleven", "bet", "11"),
      broken("FractionalBet", "bet", "1.5"),
      broken("KeyMissing", "paid", "<drop>"),
      // The main draw alone hit every spot: nothing was offered to buy.
      {"BoughtAfterEverySpotHit",
       game_text("game1", {{"balls", "1 2 3 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59"},
                           {"extra", "60 61 62"},
                           {"bought", "1"},
                           {"hits", "3"},
                           {"paid", std::to_string(2 * keno::Paytable::multiplier(3, 3))}}) +
           good,
       1},
      // No hit in the main draw: below the offer's threshold.
      {"BoughtBelowTheOffer",
       game_text("game1", {{"balls", "60 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59"},
                           {"extra", "1 61 62"},
                           {"bought", "1"}}) +
           good,
       1},
      // One hit of three is the offer's threshold: bought there, it is kept.
      {"BoughtWhereOffered",
       game_text("game1", {{"extra", "2 61 62"},
                           {"bought", "1"},
                           {"hits", "2"},
                           {"paid", std::to_string(2 * keno::Paytable::multiplier(3, 2))}}) +
           good,
       2},
      {"GamesOutOfOrderAndBeyondTen", game_section(3) + game_section(11) + game_section(7), 2},
      {"SpotFiguresNegative", good + "[spots3]\ngames=-4\nwagered=10\nwon=2\n", 1},
      {"SpotFiguresNotNumbers", good + "[spots3]\ngames=4\nwagered=nan\nwon=2\n", 1},
      {"SpotFiguresFractionalGames", good + "[spots3]\ngames=2.5\nwagered=1\nwon=2\n", 1},
      {"SpotMoneyWithoutAGame", good + "[spots3]\ngames=0\nwagered=10\nwon=2\n", 1},
      {"SpotFiguresGood", good + "[spots3]\ngames=4\nwagered=10\nwon=2\n", 1, false, 4, 10},
      {"NotText", binary, 0, true},
      {"TooLarge", huge, 0, true},
      {"Empty", "", 0},
  };
}

class HostileHistoryFile : public ::testing::TestWithParam<HostileHistory> {};

TEST_P(HostileHistoryFile, PlayGoesOnWithWhatCanBeTrusted) {
  const HostileHistory& c = GetParam();
  keno::test::Game g(keno::test::dollar_file());
  keno::test::write_file(g.dir / "history.ini", c.text);
  keno::test::enter_play(g.h, 1);
  ASSERT_EQ(g.h.app().record().games().size(), static_cast<std::size_t>(c.games_kept));
  for (const keno::RecalledGame& kept : g.h.app().record().games())
    EXPECT_TRUE(keno::PlayRecord::plausible(kept));
  mark(g.h, {1, 2, 3});
  ASSERT_TRUE(play_known(g.h, KnownGame{{}, misses({1, 2, 3}, 20), Offer::None, {}}));

  const std::string text = g.h.history_file_text();
  const keno::IniDocument doc(text);
  EXPECT_EQ(value(text, "game1", "balls").substr(0, 3), "20 ");
  for (int n = 2; n <= c.games_kept + 1; ++n)
    EXPECT_EQ(value(text, "game" + std::to_string(n), "marks"), "1 2 3") << n;
  EXPECT_FALSE(doc.get("game" + std::to_string(c.games_kept + 2), "balls"));
  EXPECT_EQ(number(value(text, "spots3", "games")), c.spots3_games + 1);
  EXPECT_EQ(number(value(text, "spots3", "wagered")), c.spots3_wagered + 1);  // $1 a credit
  // What was written reads back as the same record.
  keno::PlayRecord reread(nullptr);
  reread.read_text(text);
  EXPECT_EQ(reread.games(), g.h.app().record().games());
  EXPECT_EQ(fs::exists(g.dir / "history.ini.bad-1"), c.set_aside);
}

TEST(HostileHistoryFile, ADirectoryInItsPlaceIsSetAside) {
  keno::test::Game g(keno::test::dollar_file());
  fs::create_directories(g.dir / "history.ini" / "inside");
  keno::test::enter_play(g.h, 1);
  mark(g.h, {1, 2, 3});
  ASSERT_TRUE(play_known(g.h, KnownGame{{}, misses({1, 2, 3}, 20), Offer::None, {}}));
  EXPECT_TRUE(fs::is_directory(g.dir / "history.ini.bad-1" / "inside"));
  EXPECT_EQ(value(g.h.history_file_text(), "game1", "marks"), "1 2 3");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileHistoryFile, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Figures at the reader's limit stay there through another game, rather than
// being written past it and read as nothing at the next launch.
TEST(PlayRecord, SpotFiguresAtTheLimitStayThereAndReadBack) {
  keno::test::Game g(keno::test::dollar_file());
  keno::test::write_file(g.dir / "history.ini", game_section(1) +
                                                    "[spots3]\ngames=999999999999\n"
                                                    "wagered=999999999999.5\nwon=1e12\n");
  keno::test::enter_play(g.h, 2);
  mark(g.h, {1, 2, 3});
  ASSERT_TRUE(play_known(
      g.h, KnownGame{{},
                     {1, 2, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57},
                     Offer::Decline,
                     {}}));
  ASSERT_GT(g.h.state().paid, 0);
  const std::string text = g.h.history_file_text();
  for (const char* key : {"games", "wagered", "won"})
    EXPECT_EQ(number(value(text, "spots3", key)), 1e12) << key;
  keno::PlayRecord reread(nullptr);
  reread.read_text(text);
  EXPECT_EQ(reread.spots(3).games, 1e12);
  EXPECT_EQ(reread.spots(3).wagered, 1e12);
  EXPECT_EQ(reread.spots(3).won, 1e12);
}

// ------------------------------------------------- a kill between the files

// A game is written to the record ahead of the save file, pending, with the
// count of games won and lost the save file holds once it has the game. A
// kill between the two writes leaves it pending; the next launch keeps it
// when the save file counts it and drops it when it does not, and writes the
// record again without it pending.
struct KilledBetweenCase {
  const char* name;
  bool save_took_the_game;  // the kill came after the save file's rename
};

class KilledBetweenTheWrites : public ::testing::TestWithParam<KilledBetweenCase> {};

TEST_P(KilledBetweenTheWrites, TheNextLaunchSettlesThePendingGameByTheSaveFile) {
  const KilledBetweenCase& c = GetParam();
  const fs::path dir = keno::test::fresh_dir();
  {
    keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
    keno::test::enter_play(h, 2);
    mark(h, {1, 2, 3});
    for (int first : {10, 30})
      ASSERT_TRUE(play_known(h, KnownGame{{}, misses({1, 2, 3}, first), Offer::None, {}}));
    // Between games, every game is in its place.
    EXPECT_EQ(keno::IniDocument(h.history_file_text()).get("pending1", "savecount"), std::nullopt);
  }
  // The third game, written ahead as a kill would leave it.
  const std::string pending =
      game_text("pending1", {{"denom", "1"}, {"bet", "4"}, {"savecount", "3"}});
  keno::test::write_file(dir / "history.ini", keno::test::read_text(dir / "history.ini") + pending);
  if (c.save_took_the_game) {
    keno::IniDocument save(keno::test::read_text(dir / "savedata.ini"));
    ASSERT_EQ(save.get("fakemoney", "losses"), "2");
    save.set("fakemoney", "losses", "3");
    keno::test::write_file(dir / "savedata.ini", save.text());
  }

  keno::testing::Harness h(keno::testing::Options{dir, 1, ""});
  h.launch();
  const keno::PlayRecord& record = h.app().record();
  EXPECT_EQ(record.pending(), 0);
  EXPECT_EQ(record.spots(3).games, h.state().wins + h.state().losses);
  EXPECT_EQ(record.games().size(), c.save_took_the_game ? 3u : 2u);
  // Two games at 2 cents, and the pending one at 4.
  EXPECT_NEAR(record.spots(3).wagered, c.save_took_the_game ? 0.08 : 0.04, 1e-12);
  const std::string text = h.history_file_text();
  EXPECT_FALSE(keno::IniDocument(text).get("pending1", "savecount"));
  EXPECT_EQ(value(text, "game1", "bet"), c.save_took_the_game ? "4" : "2");
  EXPECT_EQ(value(text, "spots3", "games"), c.save_took_the_game ? "3" : "2");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledBetweenTheWrites,
                         ::testing::Values(KilledBetweenCase{"BeforeTheSaveFile", false},
                                           KilledBetweenCase{"AfterTheSaveFile", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A record over storage that keeps the last text it was given.
class MemoryFile final : public keno::IniFile {
 public:
  std::optional<std::string> read() override { return text; }
  bool replace(std::string_view t) override {
    if (!writable) return false;
    text = std::string(t);
    return true;
  }
  std::string write_problem() const override { return writable ? "" : "the disk is full"; }
  std::optional<std::string> text;
  bool writable = true;
};

// The play screen at the end of a 3-spot plain loss at 5 cents, bet 2,
// counted as the `losses`th game lost.
keno::GameState plain_loss(int losses) {
  keno::GameState s;
  s.denom = 5;
  s.denom2 = 0.05;
  s.bet = 2;
  s.n[1] = keno::Hit;
  s.n[2] = s.n[3] = keno::Marked;
  s.z[1] = 1;
  for (int i = 2; i <= 20; ++i) s.z[static_cast<std::size_t>(i)] = 39 + i;
  s.hit = 1;
  s.losses = losses;
  return s;
}

// Games whose save file did not take its write stay pending, on screen and
// in the file, until a write of the save file holds them; a launch meanwhile
// keeps those the save file counts. A record that cannot be written keeps
// every game in memory and says why.
TEST(PlayRecord, GamesWaitForTheSaveFileToHoldThem) {
  MemoryFile file;
  keno::PlayRecord record(&file);
  record.load(0);
  record.record(plain_loss(1));
  record.save_written(false, 1);
  record.record(plain_loss(2));
  EXPECT_EQ(record.pending(), 2);
  EXPECT_EQ(record.games().size(), 2u);
  EXPECT_EQ(record.spots(3).games, 2);
  ASSERT_TRUE(file.text);
  EXPECT_EQ(value(*file.text, "pending1", "savecount"), "1");
  EXPECT_EQ(value(*file.text, "pending2", "savecount"), "2");
  EXPECT_EQ(value(*file.text, "spots3", "games"), "0");

  // Killed here, with the save file holding the first game only.
  MemoryFile copy = file;
  keno::PlayRecord on_copy(&copy);
  on_copy.load(1);
  EXPECT_EQ(on_copy.pending(), 0);
  EXPECT_EQ(on_copy.spots(3).games, 1);
  EXPECT_EQ(value(*copy.text, "spots3", "games"), "1");
  EXPECT_FALSE(keno::IniDocument(*copy.text).get("pending1", "savecount"));

  // Not killed: the next write of the save file holds both.
  record.save_written(true, 2);
  EXPECT_EQ(record.pending(), 0);
  EXPECT_EQ(value(*file.text, "spots3", "games"), "2");
  EXPECT_NEAR(keno::parse_number(value(*file.text, "spots3", "wagered")).value_or(0), 0.2, 1e-12);
  EXPECT_FALSE(keno::IniDocument(*file.text).get("pending1", "savecount"));

  // The record's own file full: nothing is lost from memory, and the next
  // write that works holds it all.
  file.writable = false;
  record.record(plain_loss(3));
  record.save_written(true, 3);
  EXPECT_FALSE(record.last_write_ok());
  EXPECT_EQ(record.write_problem(), "the disk is full");
  EXPECT_EQ(record.spots(3).games, 3);
  file.writable = true;
  record.record(plain_loss(4));
  record.save_written(true, 4);
  EXPECT_EQ(record.write_problem(), "");
  EXPECT_EQ(value(*file.text, "spots3", "games"), "4");
  EXPECT_EQ(value(*file.text, "game4", "bet"), "2");
}

// A limit on file size that the save file fits under and the record does not
// (as on a disk with room for one and not the other), while it lasts.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);  // as the game ignores it
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
};

std::string title_notice(keno::testing::Harness& h) {
  for (const auto& t : h.texts())
    if (t.y > 600) return t.text;
  return "";
}

// A record that cannot be written is said on the title line, as the save
// file's failures are, and the games played meanwhile wait in memory for the
// next write that works.
TEST(PlayRecord, AFailedWriteIsSaidOnTheTitleLineAndItsGamesWaitInMemory) {
  keno::test::Table t(1, 3, denom_file(100));
  constexpr rlim_t limit = 300;
  {
    FileSizeLimit fits_the_save_only(limit);
    ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3}, 10), Offer::None, {}}));
    ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3}, 30), Offer::None, {}}));
    ASSERT_LT(t.h.save_file_text().size(), limit);
    EXPECT_EQ(value(t.h.save_file_text(), "fakemoney", "losses"), "2");
    EXPECT_EQ(t.h.history_file_text(), "");
    EXPECT_EQ(t.h.app().record().spots(3).games, 2);
    t.h.touch("HomeButton");
    t.h.frame();
    ASSERT_EQ(t.h.screen(), "GameStart");
    EXPECT_EQ(title_notice(t.h),
              "Your record of games can't be saved: the file size limit is reached");
    t.h.touch("Play");
    t.h.frame();
    t.h.state().bet = 1;
    mark(t.h, {1, 2, 3});
  }
  ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3}, 50), Offer::None, {}}));
  const std::string text = t.h.history_file_text();
  EXPECT_EQ(value(text, "spots3", "games"), "3");
  EXPECT_EQ(value(text, "game3", "balls").substr(0, 3), "10 ");
  EXPECT_FALSE(keno::IniDocument(text).get("pending1", "savecount"));
  t.h.touch("HomeButton");
  t.h.frame();
  EXPECT_EQ(title_notice(t.h), "");
}

// ------------------------------------------------------------ the save file

// The save file's writes are the rules' own, game by game, whatever the
// record does beside it, and it holds no key of the record.
TEST(PlayRecord, LeavesTheSaveFileAsTheRulesWriteIt) {
  keno::test::Table t(1, 0, denom_file(100));
  mark(t.h, {1, 2, 3, 4, 5, 6});
  t.h.take_save_log();
  const KnownGame bought{{},
                         {6, 4, 2, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
                         Offer::Buy,
                         {50, 5, 60}};
  ASSERT_TRUE(play_known(t.h, bought));
  const keno::test::SaveLog expected = {
      {"fakemoney/credit"},
      {"fakemoney/credit", "fakemoney/overall", "fakemoney/extrachances"},
      {"fakemoney/extrawins"},
      {"fakemoney/credit", "fakemoney/wins", "fakemoney/bestwin", "fakemoney/overall",
       "stats/ball6"}};
  EXPECT_EQ(t.h.take_save_log(), expected);
  ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3, 4, 5, 6}, 30), Offer::None, {}}));
  const keno::test::SaveLog loss = {
      {"fakemoney/credit"},
      {"fakemoney/losses", "fakemoney/overall", "fakemoney/zerohits", "stats/ball6"}};
  EXPECT_EQ(t.h.take_save_log(), loss);
  for (const auto& e : keno::IniDocument(t.h.save_file_text()).entries())
    EXPECT_TRUE(keno::test::owned_key(e.section, e.key)) << e.section << "/" << e.key;
  ASSERT_NE(value(t.h.history_file_text(), "game2", "extra"), "<missing>");
}

TEST(PlayRecord, HistoryReadsTheSameInConfigparser) {
  if (!keno::test::python_available()) GTEST_SKIP() << "no /usr/bin/python3";
  keno::test::Table t(3, 0, denom_file(5));
  mark(t.h, {6, 5, 4, 3, 2, 1});
  const KnownGame bought{{},
                         {6, 4, 2, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
                         Offer::Buy,
                         {50, 5, 60}};
  ASSERT_TRUE(play_known(t.h, bought));
  ASSERT_TRUE(play_known(t.h, KnownGame{{}, misses({1, 2, 3, 4, 5, 6}, 30), Offer::None, {}}));
  const auto view = keno::test::configparser_view(t.h.history_path());
  ASSERT_EQ(view.error, "");
  // Money as configparser's float() reads it, the same double the game keeps.
  EXPECT_EQ(view.numbers.at("spots6/wagered"), t.h.app().record().spots(6).wagered);
  EXPECT_EQ(view.numbers.at("spots6/won"), t.h.app().record().spots(6).won);
  EXPECT_EQ(view.numbers.at("game2/paid"), 75);
}

}  // namespace

namespace {

// Whatever a damaged or hand-edited file holds, what is read is games the
// machine could have played, and writing them gives a file that reads back
// as the same record. Texts made from a good file by cutting, doubling and
// changing pieces of it, with a fixed seed.
TEST(PlayRecord, ReadsOnlyPlausibleGamesFromAnyTextAndWritesWhatItReads) {
  keno::PlayRecord good(nullptr);
  for (int i = 0; i < 10; ++i) {
    keno::RecalledGame g;
    g.denom = 25;
    g.bet = 1 + i % 10;
    g.marks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    g.marks.resize(static_cast<std::size_t>(3 + i % 8));
    for (int k = 0; k < 20; ++k) g.balls[static_cast<std::size_t>(k)] = 80 - k - i;
    g.bought = i % 2 == 1;
    g.hits = 0;
    if (g.bought) {
      // Offered: the main draw hits the offer's threshold, and one extra ball hits.
      const int offered = keno::Paytable::offer_threshold(g.spots());
      for (int k = 0; k < offered; ++k) g.balls[static_cast<std::size_t>(k)] = g.marks[k];
      g.extra = {g.marks[static_cast<std::size_t>(offered)], 30, 31};
      g.hits = offered + 1;
    }
    g.paid = g.bet * keno::Paytable::multiplier(g.spots(), g.hits);
    ASSERT_TRUE(keno::PlayRecord::plausible(g)) << i;
    good.add(g, g.bet * 0.25, g.paid * 0.25);
  }
  const std::string text = good.text();
  const std::string pieces[] = {
      " ",   "0",   "81",    "-1",         "1e3",           "x", "=", "\n", "[game3]\n", "  ",
      "nan", "3 3", "paid=", "bought=1\n", "extra=1 2 3\n", "#", ";"};
  std::mt19937 gen(16);
  for (int round = 0; round < 3000; ++round) {
    std::string t = text;
    for (int edits = 1 + static_cast<int>(gen() % 4); edits > 0; --edits) {
      const std::size_t at = gen() % (t.size() + 1);
      const std::size_t len = std::min<std::size_t>(gen() % 12, t.size() - at);
      switch (gen() % 3) {
        case 0:
          t.erase(at, len);
          break;
        case 1:
          t.insert(at, pieces[gen() % std::size(pieces)]);
          break;
        default:
          t.insert(at, t.substr(at, len));
      }
    }
    keno::PlayRecord r(nullptr);
    r.read_text(t);
    ASSERT_LE(r.games().size(), 10u);
    for (const keno::RecalledGame& g : r.games()) ASSERT_TRUE(keno::PlayRecord::plausible(g)) << t;
    for (int s = 3; s <= 10; ++s) {
      ASSERT_GE(r.spots(s).games, 0);
      ASSERT_GE(r.spots(s).wagered, 0);
      ASSERT_TRUE(std::isfinite(r.spots(s).won));
    }
    keno::PlayRecord again(nullptr);
    again.read_text(r.text());
    ASSERT_EQ(again.games(), r.games()) << t;
    for (int s = 3; s <= 10; ++s) ASSERT_EQ(again.spots(s), r.spots(s)) << t;
  }
}

}  // namespace
