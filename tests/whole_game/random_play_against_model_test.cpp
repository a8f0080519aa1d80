// Random play, touch by touch and frame by frame, against a small model of
// the money and the lifetime figures kept beside the game. The model knows
// only what a player sees: the marks at START, the balls as they fall, the
// buttons on screen; from those it works out every stake, price, pay and
// count by the paytable alone, and at the end the player's record of games.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "keno/play_record.hpp"
#include "support/test_support.hpp"

namespace {

using keno::test::Game;

// The paytable as printed, kept apart from the game's own table.
int pay_multiplier(int spots, int hits) {
  static const int rows[8][11] = {
      {0, 0, 3, 29},
      {0, 0, 1, 12, 31},
      {0, 0, 1, 4, 13, 100},
      {0, 0, 0, 4, 7, 25, 200},
      {0, 0, 0, 2, 6, 15, 34, 400},
      {0, 0, 0, 1, 4, 11, 20, 75, 800},
      {0, 0, 0, 1, 3, 5, 10, 31, 240, 2000},
      {0, 0, 0, 0, 3, 5, 8, 14, 40, 500, 2500},
  };
  return rows[spots - 3][hits];
}
int offer_from(int spots) {
  return spots <= 5 ? 1 : spots <= 9 ? 2 : 3;
}

struct Model {
  double credit = 0, overall = 0, bestwin = 0, sessionwagered = 0, sessionmoney = 0;
  int wins = 0, losses = 0, zerohits = 0, extrachances = 0, extrawins = 0;
  std::array<double, 11> ball{};
  int ball10games = 0, ball10h0 = 0;
  std::array<int, 11> ball10h{};
  int plain_losses = 0;  // since launch
};

enum class Road { None, Drawing, AllHit, Offer, Bought, Declined, PlainLoss };

class RandomPlay : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomPlay, MoneyAndCountsFollowAModelOfWhatThePlayerSaw) {
  const unsigned seed = GetParam();
  // Odd seeds play with sound off; the sound button may turn it on.
  const int music = seed % 2 ? 2 : 1;
  Game g("[prefs]\ndenom=25\nmusic=" + std::to_string(music) +
             "\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
             "[fakemoney]\ncredit=60\n",
         seed, "Ready");
  auto& h = g.h;
  auto& s = g.s();
  h.launch();
  Model m;
  m.credit = 60;
  std::mt19937 rnd(seed * 7919u + 1);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };

  Road road = Road::None;
  std::set<int> marks;
  std::set<int> drawn;
  int bet = 0;
  double denom2 = 0;
  int shows = 0;
  int games_recorded = 0, breaks = 0, bought = 0, abandoned = 0;

  auto stake = [&] { return bet * denom2; };
  // The player's record as the model sees it: each game recorded, and by
  // spot count the games, the money staked and won.
  struct RecordedGame {
    std::set<int> marks, balls;
    int bet, hits, paid;
    bool bought;
  };
  std::vector<RecordedGame> recorded;
  std::array<keno::SpotTotals, 11> totals{};
  auto record_game = [&](int hh, int paid, bool was_bought) {
    recorded.push_back({marks, drawn, bet, hh, paid, was_bought});
    auto& t = totals[marks.size()];
    t.games += 1;
    t.wagered += was_bought ? 2 * stake() : stake();
    t.won += paid * denom2;
  };
  auto hits = [&] {
    int n = 0;
    for (int k : marks) n += drawn.count(k) ? 1 : 0;
    return n;
  };
  auto record_loss = [&](int hh, double extra) {
    const int spots = static_cast<int>(marks.size());
    m.losses += 1;
    if (spots == 10) m.ball10games += 1;
    m.overall -= stake();
    m.ball[spots] -= stake();
    m.ball[spots] -= extra;
    if (hh == 0) {
      m.zerohits += 1;
      if (spots == 10) m.ball10h0 += 1;
    }
  };

  auto check = [&](const std::string& where) {
    const double eps = 1e-6;
    EXPECT_NEAR(s.credit, m.credit, eps) << where;
    EXPECT_NEAR(s.overall, m.overall, eps) << where;
    EXPECT_NEAR(s.bestwin, m.bestwin, eps) << where;
    EXPECT_NEAR(s.sessionwagered, m.sessionwagered, eps) << where;
    EXPECT_NEAR(s.sessionmoney, m.sessionmoney, eps) << where;
    EXPECT_EQ(s.wins, m.wins) << where;
    EXPECT_EQ(s.losses, m.losses) << where;
    EXPECT_EQ(s.zerohits, m.zerohits) << where;
    EXPECT_EQ(s.extrachances, m.extrachances) << where;
    EXPECT_EQ(s.extrawins, m.extrawins) << where;
    EXPECT_EQ(s.ball10games, m.ball10games) << where;
    EXPECT_EQ(s.ball10h0, m.ball10h0) << where;
    for (int k = 3; k <= 10; ++k) EXPECT_NEAR(s.ball[k], m.ball[k], eps) << where << " ball" << k;
    for (int k = 4; k <= 10; ++k) EXPECT_EQ(s.ball10h[k], m.ball10h[k]) << where << " h" << k;
    return !::testing::Test::HasFailure();
  };

  std::vector<std::string> calls_seen = h.take_ad_calls();
  ASSERT_EQ(calls_seen.size(), 1u);
  std::vector<std::string> calls_expected = calls_seen;
  std::vector<std::string> calls_next;
  bool extra_hit = false;

  for (int step = 0; step < 30000; ++step) {
    const keno::GameState pre = s;
    const bool pre_crown = h.exists("Crown");
    const bool pre_buy = h.exists("Additional");
    const bool pre_continue = h.exists("AdContinue");
    const std::string pre_screen = h.screen();
    for (auto& c : calls_next) calls_expected.push_back(c);
    calls_next.clear();
    std::string action = "frame";

    if (pre_screen == "GameStart") {
      const int r = pick(1, 10);
      if (r <= 7)
        action = "Play";
      else if (r <= 9)
        action = "De" + std::to_string(std::array{1, 2, 5, 10, 25, 50, 100}[pick(0, 6)]);
      else
        action = "Info";
    } else if (pre_screen == "HelpRoom") {
      action = pick(0, 1) ? "Return" : "back";
    } else {
      const int r = pick(1, 100);
      if (r <= 40)
        action = "frame";
      else if (r <= 52)
        action = "Normal" + std::to_string(pick(1, 80));
      else if (r <= 60)
        action = "StartRoll";
      else if (r <= 65)
        action = "BetOne";
      else if (r <= 68)
        action = "BetMax";
      else if (r <= 71)
        action = "QuickPick";
      else if (r <= 73)
        action = "Erase";
      else if (r <= 80)
        action = "Additional";
      else if (r <= 86)
        action = "CancelAdditional";
      else if (r <= 92)
        action = "AdContinue";
      else if (r <= 94)
        action = "SpeedPick";
      else if (r <= 95)
        action = "SoundOnOff";
      else if (r <= 96)
        action = "OpenButtonLong";
      else if (r <= 97)
        action = pick(1, 60) == 1 ? "HomeButton" : "frame";
      else if (r <= 98)
        action = pick(1, 60) == 1 ? "back" : "frame";
      else
        action = "frame";
    }
    if (action == "frame")
      h.frame();
    else if (action == "back")
      h.back_key();
    else if (!h.touch(action))
      h.frame();

    const std::string where =
        "step " + std::to_string(step) + " " + action + " seed " + std::to_string(seed);
    // With sound off the play screen is silent, but for the stop of the
    // offer's sound and the confirmation of sound turned on.
    // A touch that changed nothing was refused, and a refusal is silent; the
    // one accepted touch that changes nothing is an eleventh mark.
    const bool unchanged = pre == s && h.screen() == pre_screen;
    for (const auto& sound : h.take_sounds()) {
      if (pre_screen != "ClassicRoom" || sound.rfind("stop ", 0) == 0) continue;
      if (unchanged) {
        EXPECT_TRUE(action.rfind("Normal", 0) == 0 && s.numberspicked == 10 &&
                    s.n[std::stoi(action.substr(6))] != keno::Marked &&
                    s.n[std::stoi(action.substr(6))] != keno::Hit)
            << where << " " << sound;
      }
      if (pre.music == 1) continue;
      EXPECT_TRUE(action == "SoundOnOff" && sound == "MenuSelect" && s.music == 1)
          << where << " " << sound;
    }
    // The play screen left: a game in progress is abandoned.
    if (pre_screen == "ClassicRoom" && h.screen() != "ClassicRoom") {
      if (road != Road::None) ++abandoned;
      road = Road::None;
      EXPECT_EQ(s.bet, 0) << where;
      EXPECT_EQ(s.hit, 0) << where;
      EXPECT_EQ(s.paid, 0) << where;
      EXPECT_EQ(s.gameover, 0) << where;
      if (!check(where)) return;
      continue;
    }
    if (h.screen() != "ClassicRoom") continue;
    if (pre_screen != "ClassicRoom") {
      denom2 = s.denom / 100.0;
      EXPECT_DOUBLE_EQ(s.denom2, denom2) << where;
      continue;
    }

    // A START is taken when it stakes; it may come in the very frame whose
    // timers ended the game before it.
    const bool started = action == "StartRoll" && s.sessionwagered != pre.sessionwagered;
    if (pre.ispicking == 0 && s.ispicking == 1) {
      EXPECT_TRUE(started) << where;
    }
    const bool ended = pre.ispicking == 1 && (s.ispicking == 0 || started);
    if (!started) {
      if (road != Road::None)
        for (int i = 1; i <= 23; ++i) {
          const int z = s.z[i];
          if (z == 0 || drawn.count(z)) continue;
          drawn.insert(z);
          if (i > 20 && marks.count(z) && !extra_hit) {
            extra_hit = true;
            m.extrawins += 1;
          }
        }
      if (pre_buy && !h.exists("Additional") && action == "Additional") {
        ASSERT_EQ(road, Road::Offer) << where;
        if (m.credit < 50) m.credit += 500;
        m.credit -= stake();
        m.overall -= stake();
        m.extrachances += 1;
        road = Road::Bought;
        ++bought;
      }
      if (pre_buy && !h.exists("Additional") && action == "CancelAdditional") {
        ASSERT_EQ(road, Road::Offer) << where;
        road = Road::Declined;
      }
      if (!pre_crown && h.exists("Crown")) {
        ASSERT_EQ(road, Road::Drawing) << where;
        ASSERT_EQ(static_cast<int>(drawn.size()), 20) << where;
        const int spots = static_cast<int>(marks.size());
        const int hh = hits();
        EXPECT_EQ(s.hit, hh) << where;
        if (hh == spots) {
          road = Road::AllHit;
        } else if (hh >= offer_from(spots)) {
          road = Road::Offer;
          EXPECT_TRUE(h.exists("Additional")) << where;
        } else {
          road = Road::PlainLoss;
          record_loss(hh, 0);
          record_game(hh, 0, false);
          ++games_recorded;
          m.plain_losses += 1;
          const int in_cycle = (m.plain_losses - 1) % 5 + 1;
          // Asked by timer 4, on the next frame.
          if (in_cycle == 2) calls_next.push_back("load");
          if (in_cycle == 5) calls_next.push_back("status");
        }
      }
    }
    if (ended) {
      if (road == Road::AllHit || road == Road::Bought || road == Road::Declined) {
        const int spots = static_cast<int>(marks.size());
        const int hh = hits();
        if (!started) {
          EXPECT_EQ(s.hit, hh) << where;
        }
        const int mult = pay_multiplier(spots, hh);
        const double extra = road == Road::Bought ? stake() : 0;
        if (mult > 0) {
          const double pay = bet * mult * denom2;
          if (!started) {
            EXPECT_EQ(s.paid, bet * mult) << where;
          }
          m.credit += pay;
          m.wins += 1;
          if (spots == 10) {
            m.ball10games += 1;
            m.ball10h[hh] += 1;
          }
          if (pay > m.bestwin) m.bestwin = pay;
          m.overall += pay - stake();
          m.ball[spots] += pay - stake() - extra;
          m.sessionmoney += pay;
        } else {
          if (!started) {
            EXPECT_EQ(s.paid, 0) << where;
          }
          record_loss(hh, extra);
        }
        record_game(hh, bet * mult, road == Road::Bought);
        ++games_recorded;
      } else {
        EXPECT_EQ(road, Road::PlainLoss) << where;
      }
      road = Road::None;
    }
    if (started) {
      bet = s.bet;
      marks.clear();
      drawn.clear();
      extra_hit = false;
      for (int k = 1; k <= 80; ++k)
        if (s.n[k] == keno::Marked) marks.insert(k);
      ASSERT_EQ(static_cast<int>(marks.size()), s.numberspicked) << where;
      if (m.credit < 50) m.credit += 500;
      m.credit -= stake();
      m.sessionwagered += stake();
      road = Road::Drawing;
    }
    if (!pre_continue && h.exists("AdContinue")) ++breaks;
    // The interstitial is shown 1.5 s after the continue button; counted apart.
    for (auto& c : h.take_ad_calls()) {
      if (c == "show")
        ++shows;
      else
        calls_seen.push_back(c);
    }
    EXPECT_EQ(calls_seen, calls_expected) << where;
    if (!check(where)) return;
  }
  // The run went through the roads it is meant to test.
  EXPECT_GT(games_recorded, 10);
  EXPECT_GT(m.wins, 0);
  EXPECT_GT(bought, 0);
  EXPECT_GT(breaks, 0);
  EXPECT_LE(shows, breaks);
  EXPECT_GT(abandoned, 0);

  // What the file holds is what the game holds.
  keno::testing::Harness again({g.dir, seed + 1, ""});
  again.launch();
  // The record: the newest ten games recorded, newest first, and every game
  // in the totals; an abandoned game is in neither.
  const auto& kept = again.app().record().games();
  ASSERT_EQ(kept.size(), std::min<std::size_t>(recorded.size(), 10));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const RecordedGame& want = recorded[recorded.size() - 1 - i];
    std::set<int> balls(kept[i].balls.begin(), kept[i].balls.end());
    balls.insert(kept[i].extra.begin(), kept[i].extra.end());
    EXPECT_EQ(std::set<int>(kept[i].marks.begin(), kept[i].marks.end()), want.marks) << i;
    EXPECT_EQ(balls, want.balls) << i;
    EXPECT_EQ(kept[i].bet, want.bet) << i;
    EXPECT_EQ(kept[i].hits, want.hits) << i;
    EXPECT_EQ(kept[i].paid, want.paid) << i;
    EXPECT_EQ(kept[i].bought, want.bought) << i;
  }
  for (int k = 3; k <= 10; ++k) {
    const keno::SpotTotals& got = again.app().record().spots(k);
    EXPECT_EQ(got.games, totals[k].games) << k;
    EXPECT_NEAR(got.wagered, totals[k].wagered, 1e-6) << k;
    EXPECT_NEAR(got.won, totals[k].won, 1e-6) << k;
  }
  EXPECT_EQ(again.state().credit, s.credit);
  EXPECT_EQ(again.state().overall, s.overall);
  EXPECT_EQ(again.state().wins, s.wins);
  EXPECT_EQ(again.state().losses, s.losses);
  EXPECT_EQ(again.state().extrachances, s.extrachances);
  EXPECT_EQ(again.state().extrawins, s.extrawins);
  EXPECT_EQ(again.state().bestwin, s.bestwin);
  EXPECT_EQ(again.state().zerohits, s.zerohits);
  EXPECT_EQ(again.state().ball, s.ball);
  EXPECT_EQ(again.state().ball10games, s.ball10games);
  EXPECT_EQ(again.state().ball10h0, s.ball10h0);
  EXPECT_EQ(again.state().ball10h, s.ball10h);
  EXPECT_EQ(again.state().denom, s.denom);
  EXPECT_EQ(again.state().speedpick, s.speedpick);
  EXPECT_EQ(again.state().music, s.music);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
