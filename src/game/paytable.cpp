#include "game/paytable.hpp"

#include <array>
#include <cstddef>

namespace keno {
namespace {

// Rows by spot count, columns by hit count; -1 marks a hit count the row
// cannot reach.
constexpr int x = -1;
constexpr std::array<std::array<int, 11>, 8> pays = {{
    {0, 0, 3, 29, x, x, x, x, x, x, x},        // 3 spots
    {0, 0, 1, 12, 31, x, x, x, x, x, x},       // 4
    {0, 0, 1, 4, 13, 100, x, x, x, x, x},      // 5
    {0, 0, 0, 4, 7, 25, 200, x, x, x, x},      // 6
    {0, 0, 0, 2, 6, 15, 34, 400, x, x, x},     // 7
    {0, 0, 0, 1, 4, 11, 20, 75, 800, x, x},    // 8
    {0, 0, 0, 1, 3, 5, 10, 31, 240, 2000, x},  // 9
    {0, 0, 0, 0, 3, 5, 8, 14, 40, 500, 2500},  // 10
}};

// From 6 spots up, only every spot hit sounds the jackpot.
constexpr int least_jackpot_spots = 6;

constexpr bool has_row(int spots) {
  return spots >= Paytable::min_spots && spots <= Paytable::max_spots;
}

constexpr const std::array<int, 11>& row(int spots) {
  return pays[static_cast<std::size_t>(spots - Paytable::min_spots)];
}

}  // namespace

int Paytable::multiplier(int spots, int hits) {
  if (!has_row(spots)) return 0;
  if (hits < 0 || hits > spots) return 0;
  return row(spots)[static_cast<std::size_t>(hits)];
}

int Paytable::winning_threshold(int spots) {
  if (!has_row(spots)) return 0;
  int h = 0;
  while (row(spots)[static_cast<std::size_t>(h)] == 0) ++h;
  return h;
}

int Paytable::offer_threshold(int spots) {
  if (!has_row(spots)) return 0;
  return winning_threshold(spots) - 1;
}

bool Paytable::is_win(int spots, int hits) {
  return multiplier(spots, hits) > 0;
}

bool Paytable::opens_offer(int spots, int hits) {
  if (!has_row(spots)) return false;
  return hits >= offer_threshold(spots) && hits < spots;
}

std::string_view Paytable::win_sound(int spots, int hits) {
  if (spots >= least_jackpot_spots && hits == spots) return "WinJackpot";
  return "Win";
}

}  // namespace keno
