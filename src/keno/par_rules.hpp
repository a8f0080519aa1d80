// The pay rules of the par sheet, taken from the game's own paytable: the
// sheet holds no pay values of its own.
#pragma once

#include "game/paytable.hpp"
#include "keno/par_sheet.hpp"

namespace keno::par {

inline PayRules game_rules() {
  return PayRules{[](int spots, int hits) { return Paytable::multiplier(spots, hits); },
                  [](int spots, int hits) { return Paytable::opens_offer(spots, hits); }};
}

}  // namespace keno::par
