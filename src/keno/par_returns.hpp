// The paytable's exact returns for each spot count, worked out by the compiler
// as the game is built: with the extra draw always declined (the base game),
// and bought exactly when it is worth more than declining. The stats screen
// shows them beside the player's own; the par sheet (par_sheet.hpp) works out
// the same fractions with its own arithmetic, and a test holds the two equal.
//
// Every figure is a ratio of whole numbers below 2^100 (the chances of the
// draw and of the extra draw over C(80,20) * C(60,3), times a pay), so 128-bit
// arithmetic holds them exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/paytable.hpp"

namespace keno::par {

__extension__ typedef unsigned __int128 Whole;

// A fraction in lowest terms and its value as a double, converted as the par
// sheet's Rational::to_double() converts it.
struct ExactFraction {
  Whole num = 0;
  Whole den = 1;
  double value = 0;
};

struct SpotReturns {
  ExactFraction declined;  // return of the game with the extra draw never bought
  ExactFraction best;      // bought exactly when its expected pay beats declining
};

namespace returns_detail {

constexpr Whole choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  Whole c = 1;
  // c stays a whole number: after step i it is C(n - k + i, i).
  for (int i = 1; i <= k; ++i) c = c * static_cast<Whole>(n - k + i) / static_cast<Whole>(i);
  return c;
}

constexpr Whole gcd(Whole a, Whole b) {
  while (b != 0) {
    const Whole r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// As BigUint::to_double(): 32-bit limbs from the most significant, each
// added to the value so far times 2^32.
constexpr double to_double(Whole v) {
  std::array<std::uint32_t, 4> limbs{};
  int used = 0;
  for (; v != 0; v >>= 32) limbs[static_cast<std::size_t>(used++)] = static_cast<std::uint32_t>(v);
  double d = 0;
  for (int i = used; i-- > 0;) d = d * 4294967296.0 + limbs[static_cast<std::size_t>(i)];
  return d;
}

constexpr ExactFraction fraction(Whole num, Whole den) {
  const Whole g = gcd(num, den);
  ExactFraction f;
  f.num = num / g;
  f.den = den / g;
  f.value = to_double(f.num) / to_double(f.den);
  return f;
}

constexpr int numbers = 80, balls = 20, extra_balls = 3;

constexpr SpotReturns returns_of(int spots) {
  // Every chance over the one denominator C(80,20) * C(60,3): a draw's hit
  // count over C(80,20), the extra draw's over C(60,3).
  const Whole extra_ways = choose(numbers - balls, extra_balls);
  Whole base_pay = 0, best_pay = 0, best_staked = 0, draws = 0;
  for (int h = 0; h <= spots; ++h) {
    const Whole ways = choose(spots, h) * choose(numbers - spots, balls - h);
    const auto pay = static_cast<Whole>(Paytable::multiplier(spots, h));
    draws += ways;
    base_pay += ways * pay;
    // The pay after the three extra balls, times C(60,3); the extra balls
    // come from the 60 numbers not drawn, among them the unhit marks.
    Whole bought = 0;
    const int unhit = spots - h;
    for (int k = 0; k <= extra_balls; ++k) {
      const int hits = h + k < spots ? h + k : spots;
      bought += choose(unhit, k) * choose(numbers - balls - unhit, extra_balls - k) *
                static_cast<Whole>(Paytable::multiplier(spots, hits));
    }
    // Bought when E[pay after] - 1 > pay, every term times C(60,3).
    const bool buys = Paytable::opens_offer(spots, h) && bought > extra_ways * (1 + pay);
    best_pay += ways * (buys ? bought : extra_ways * pay);
    best_staked += ways * extra_ways * (buys ? 2 : 1);
  }
  return {fraction(base_pay, draws), fraction(best_pay, best_staked)};
}

constexpr std::array<SpotReturns, 11> all_returns() {
  std::array<SpotReturns, 11> all{};
  for (int s = Paytable::min_spots; s <= Paytable::max_spots; ++s)
    all[static_cast<std::size_t>(s)] = returns_of(s);
  return all;
}

}  // namespace returns_detail

// By spot count (3..10; the others are empty).
inline constexpr std::array<SpotReturns, 11> paytable_returns = returns_detail::all_returns();

}  // namespace keno::par
