// The win show: a paying game is celebrated over the play screen, scaled to
// the pay. A banner with the amount counting up, light turning behind it,
// glints and, for the larger pays, falling coins, first over the board and
// then settled into the top band beside the extra-ball slots, until the
// next START, erase, quick pick or the end of the visit.
//
// It only reads GameState and draws images: it writes no field, draws no
// text, plays no sound, sets no timer and has no touch handler, so every
// touch goes to what lies under it.
//
// For a player who asked for less motion (the desktop's KENO_REDUCED_MOTION,
// the browser's prefers-reduced-motion) the banner stands settled from the
// first frame with its whole amount: no zoom, turning light, glints, coins,
// count-up or flight. The rules' own animations are no part of it.
#pragma once

#include <string>

#include "runtime/world.hpp"

namespace keno {

struct GameState;

enum class WinTier { None, Win, BigWin, TopAward };

// A pay of this many times the bet or more is a big win. The paytable's pays
// short of a top award run 1, 3, 4, 5, 6, 7, 8, 10 to 15 times the bet, then
// step to 20, 25, 31, 34, 40 and on: the threshold sits in that gap, so every
// pay that is a mere return of a few games' stakes stays an ordinary win and
// every big win is at least the stakes of 20 games.
constexpr int big_win_multiple = 20;

// The tier of a settled game of `spots` spots with `hits` hits: the top award
// when every spot is hit, a big win from big_win_multiple times the bet, an
// ordinary win for any other pay, None when it pays nothing.
WinTier win_tier(int spots, int hits);

// The amount as the banner writes it: thousands set apart by commas.
std::string win_amount_text(int amount);

class WinShow final : public Object {
 public:
  // `reduced_motion`, when given, is read every frame: the host may change it
  // at any time (a browser's setting changed while the page is open).
  explicit WinShow(const bool* reduced_motion = nullptr);
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;

  WinTier tier() const { return tier_; }
  // The amount the banner shows now: it counts up to the pay.
  int shown_amount() const;
  // Frames since the show began; -1 while none runs.
  int age() const { return age_; }
  // From this frame on the banner stands in the top band, clear of the board.
  int settled_at() const;

 private:
  WinTier tier_ = WinTier::None;
  int amount_ = 0;
  int age_ = -1;
  const bool* reduced_motion_ = nullptr;
  int banner_ = -1, digits_ = -1, sparkle_ = -1, coin_ = -1, rays_ = -1;
};

}  // namespace keno
