// The paytable: the one place that holds what a game pays. Everything else
// (the game result, settlement, the paytable column, the par sheet's returns
// worked out as the game is built) asks it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace keno {

class Paytable {
 public:
  static constexpr int min_spots = 3;
  static constexpr int max_spots = 10;

  // Credits paid per credit bet for `spots` marked and `hits` of them drawn.
  // 0 for a result that pays nothing, and for anything outside the table
  // (fewer than 3 or more than 10 spots, a hit count outside 0..spots).
  static constexpr int multiplier(int spots, int hits) {
    if (!has_row(spots)) return 0;
    if (hits < 0 || hits > spots) return 0;
    return row(spots)[static_cast<std::size_t>(hits)];
  }

  // The least hit count that pays. 0 for a spot count without a row.
  static constexpr int winning_threshold(int spots) {
    if (!has_row(spots)) return 0;
    int h = 0;
    while (row(spots)[static_cast<std::size_t>(h)] == 0) ++h;
    return h;
  }

  // The least hit count that opens the extra-draw offer: one short of
  // winning. 0 for a spot count without a row.
  static constexpr int offer_threshold(int spots) {
    if (!has_row(spots)) return 0;
    return winning_threshold(spots) - 1;
  }

  // The result pays (at least the bet back).
  static constexpr bool is_win(int spots, int hits) { return multiplier(spots, hits) > 0; }

  // The result wins or falls one hit short of winning, without every spot
  // hit: it is offered the extra draw.
  static constexpr bool opens_offer(int spots, int hits) {
    if (!has_row(spots)) return false;
    return hits >= offer_threshold(spots) && hits < spots;
  }

  // The sound of a winning result: "WinJackpot" for every spot hit on 6 or
  // more spots, "Win" otherwise.
  static std::string_view win_sound(int spots, int hits);

 private:
  // Rows by spot count, columns by hit count; -1 marks a hit count the row
  // cannot reach.
  static constexpr int x = -1;
  static constexpr std::array<std::array<int, 11>, 8> pays = {{
      {0, 0, 3, 29, x, x, x, x, x, x, x},        // 3 spots
      {0, 0, 1, 12, 31, x, x, x, x, x, x},       // 4
      {0, 0, 1, 4, 13, 100, x, x, x, x, x},      // 5
      {0, 0, 0, 4, 7, 25, 200, x, x, x, x},      // 6
      {0, 0, 0, 2, 6, 15, 34, 400, x, x, x},     // 7
      {0, 0, 0, 1, 4, 11, 20, 75, 800, x, x},    // 8
      {0, 0, 0, 1, 3, 5, 10, 31, 240, 2000, x},  // 9
      {0, 0, 0, 0, 3, 5, 8, 14, 40, 500, 2500},  // 10
  }};

  static constexpr bool has_row(int spots) { return spots >= min_spots && spots <= max_spots; }
  static constexpr const std::array<int, 11>& row(int spots) {
    return pays[static_cast<std::size_t>(spots - min_spots)];
  }
};

}  // namespace keno
