// The game-wide record: one instance for the whole run, reached by every
// object through its context. Field names are the game's own.
#pragma once

#include <array>

namespace keno {

enum CellState : int { Open = 0, Marked = 1, Hit = 2, Drawn = 3 };

struct GameState {
  // Saved preferences (prefs).
  int denom = 0;
  int music = 0;
  int theme = 0;
  int speedpick = 0;
  int firstlaunch = 0;

  // Saved balance and lifetime results (fakemoney).
  double credit = 0;
  double overall = 0;
  int wins = 0;
  int losses = 0;
  int extrachances = 0;
  int extrawins = 0;
  double bestwin = 0;
  int zerohits = 0;

  // Saved results by spots (stats); ball[3..10] are ball3 .. ball10.
  std::array<double, 11> ball{};
  int ball10games = 0;
  int ball10h0 = 0;
  std::array<int, 11> ball10h{};  // ball10h[4..10] are ball10h4 .. ball10h10

  // Run fields: 0 at launch.
  int bet = 0;
  int paid = 0;
  int hit = 0;
  int gameover = 0;
  int tempsound = 0;
  int marked = 0;
  double sessionwagered = 0;
  double sessionmoney = 0;
  double sessionpercent = 0;
  int spincount = 0;
  int adisready = 0;

  // Play-screen fields: set by the play-screen entry reset.
  std::array<int, 81> n{};        // n[1..80], CellState
  std::array<int, 24> z{};        // z[1..23], drawn list
  std::array<int, 81> hitball{};  // hitball[1..80]
  double denom2 = 0;
  double credits = 0;
  int ispicking = 0;
  int numberspicked = 0;
  int showcredits = 1;
  double session = 0;
  int runthru = 0;
  int same = 0;
  int shuffleup = 0;
  int leftside = 0;
  int falldown = 0;
  int waitingbonus = 0;
  int extraballnumber1 = 0;
  int extraballnumber2 = 0;
  int extraballnumber3 = 0;
  int hitanextra = 0;

  bool operator==(const GameState&) const = default;
};

// Dollars per credit for a denomination in cents; 0 for a value outside the
// table (1, 2, 5, 10, 25, 50, 100).
double denom_factor(int denom);

// The balance in whole credits, `credit` / `denom2` rounded to the nearest
// whole number (halves away from zero).
double credits_of(double credit, double denom2);

}  // namespace keno
