// The paytable: the one place that holds what a game pays. Everything else
// (the game result, settlement, the paytable column) asks it.
#pragma once

#include <string_view>

namespace keno {

class Paytable {
 public:
  static constexpr int min_spots = 3;
  static constexpr int max_spots = 10;

  // Credits paid per credit bet for `spots` marked and `hits` of them drawn.
  // 0 for a result that pays nothing, and for anything outside the table
  // (fewer than 3 or more than 10 spots, a hit count outside 0..spots).
  static int multiplier(int spots, int hits);

  // The least hit count that pays. 0 for a spot count without a row.
  static int winning_threshold(int spots);

  // The least hit count that opens the extra-draw offer: one short of
  // winning. 0 for a spot count without a row.
  static int offer_threshold(int spots);

  // The result pays (at least the bet back).
  static bool is_win(int spots, int hits);

  // The result wins or falls one hit short of winning, without every spot
  // hit: it is offered the extra draw.
  static bool opens_offer(int spots, int hits);

  // The sound of a winning result: "WinJackpot" for every spot hit on 6 or
  // more spots, "Win" otherwise.
  static std::string_view win_sound(int spots, int hits);
};

}  // namespace keno
