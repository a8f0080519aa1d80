#include "game/paytable.hpp"

namespace keno {
namespace {

// From 6 spots up, only every spot hit sounds the jackpot.
constexpr int least_jackpot_spots = 6;

}  // namespace

std::string_view Paytable::win_sound(int spots, int hits) {
  if (spots >= least_jackpot_spots && hits == spots) return "WinJackpot";
  return "Win";
}

}  // namespace keno
