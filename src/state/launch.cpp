#include "state/launch.hpp"

#include <cmath>
#include <string>

#include "state/game.hpp"
#include "state/save_file.hpp"

namespace keno {
namespace {

// What a hand-edited file may hold is brought back into the values the game
// itself writes; the file is not rewritten for it (only play writes), so it
// keeps its odd value until the player changes that setting.

// A count read from the file: whole and not negative.
int as_count(double v) {
  if (!(v > 0)) return 0;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(std::floor(v));
}

// A preference read from the file: a whole number, or 0 (which then gets the
// default) for anything else.
int as_pref(double v) {
  if (v != std::floor(v) || std::fabs(v) > 1e9) return 0;
  return static_cast<int>(v);
}

// Dollars read from the file, kept within what the screens and the arithmetic
// of a game can carry to the cent, so that a balance stays a finite number
// whatever is won. -0 reads as 0.
constexpr double money_limit = 1e12;
double as_money(double v) {
  if (v == 0) return 0;
  if (v > money_limit) return money_limit;
  if (v < -money_limit) return -money_limit;
  return v;
}

void read_all(SaveFile& save, GameState& s) {
  auto f = save.open();
  s.denom = as_pref(f.read("prefs", "denom"));
  s.music = as_pref(f.read("prefs", "music"));
  s.theme = as_pref(f.read("prefs", "theme"));
  s.speedpick = as_pref(f.read("prefs", "speedpick"));
  s.firstlaunch = as_pref(f.read("prefs", "firstlaunch"));
  s.credit = as_money(f.read("fakemoney", "credit"));
  s.overall = as_money(f.read("fakemoney", "overall"));
  s.wins = as_count(f.read("fakemoney", "wins"));
  s.losses = as_count(f.read("fakemoney", "losses"));
  s.extrachances = as_count(f.read("fakemoney", "extrachances"));
  s.extrawins = as_count(f.read("fakemoney", "extrawins"));
  s.bestwin = as_money(f.read("fakemoney", "bestwin"));
  s.zerohits = as_count(f.read("fakemoney", "zerohits"));
  for (int k = 3; k <= 10; ++k)
    s.ball[static_cast<std::size_t>(k)] = as_money(f.read("stats", "ball" + std::to_string(k)));
  s.ball10games = as_count(f.read("stats", "ball10games"));
  s.ball10h0 = as_count(f.read("stats", "ball10h0"));
  for (int h = 4; h <= 10; ++h)
    s.ball10h[static_cast<std::size_t>(h)] =
        as_count(f.read("stats", "ball10h" + std::to_string(h)));
}

void default_pref(SaveFile& save, int& field, const char* key, int value) {
  if (field != 0) return;
  field = value;
  save.open().write("prefs", key, value);
}

}  // namespace

void launch(Context& ctx) {
  GameState& s = ctx.game.state;
  read_all(ctx.game.save, s);

  default_pref(ctx.game.save, s.denom, "denom", 1);
  default_pref(ctx.game.save, s.music, "music", 1);
  default_pref(ctx.game.save, s.theme, "theme", 1);
  default_pref(ctx.game.save, s.speedpick, "speedpick", 2);
  // A preference outside its values (only a hand-edited file holds one)
  // plays as the nearest meaning the game has, until the player changes it:
  // a denomination outside the table as one cent, any sound value but 1 as
  // off, any theme but 2 as the first, a draw speed outside 1 to 3 as medium.
  if (denom_factor(s.denom) == 0) s.denom = 1;
  if (s.music != 1) s.music = 2;
  if (s.theme != 2) s.theme = 1;
  if (s.speedpick < 1 || s.speedpick > 3) s.speedpick = 2;

  s.bet = 0;
  s.paid = 0;
  s.hit = 0;
  s.gameover = 0;
  s.tempsound = 0;
  s.marked = 0;
  s.sessionwagered = 0;
  s.sessionmoney = 0;
  s.sessionpercent = 0;
  s.spincount = 0;
  s.adisready = 0;

  ctx.random.seed(ctx.host.clock_seed());

  if (s.firstlaunch != 0) s.firstlaunch = 1;
  if (s.firstlaunch == 0) {
    s.firstlaunch = 1;
    s.credit = 500;
    auto f = ctx.game.save.open();
    f.write("prefs", "firstlaunch", s.firstlaunch);
    f.write("fakemoney", "credit", s.credit);
  }

  ctx.ads.init(ctx.game.ad_settings.interstitial_id, ctx.game.ad_settings.app_id);
}

void play_screen_entry_reset(GameState& s) {
  for (int k = 1; k <= 80; ++k) s.n[static_cast<std::size_t>(k)] = Open;
  s.z.fill(0);
  s.hitball.fill(0);
  s.denom2 = denom_factor(s.denom);
  s.credits = credits_of(s.credit, s.denom2);
  s.ispicking = 0;
  s.numberspicked = 0;
  s.session = 0;
  s.runthru = 0;
  s.same = 0;
  s.shuffleup = 0;
  s.leftside = 0;
  s.falldown = 0;
  s.waitingbonus = 0;
  s.extraballnumber1 = 0;
  s.extraballnumber2 = 0;
  s.extraballnumber3 = 0;
  s.hitanextra = 0;
  s.marked = 0;
  s.showcredits = 1;
}

void end_of_game_reset(GameState& s) {
  s.ispicking = 0;
  s.runthru = 0;
  s.credits = credits_of(s.credit, s.denom2);
  s.z.fill(0);
}

}  // namespace keno
