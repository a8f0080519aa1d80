// The par sheet as a readable table and as CSV.
#pragma once

#include <ostream>
#include <vector>

#include "keno/par_sheet.hpp"

namespace keno::par {

// Significant digits of the readable table; the CSV carries more, and the
// exact fraction beside every figure.
constexpr int table_digits = 15;
constexpr int csv_digits = 20;

void print_table(std::ostream& out, const std::vector<SpotSheet>& sheets);

// One figure per line: spots,figure,strategy,hits,value,exact. `strategy` is
// empty for figures of the draw itself, `hits` for figures of the whole game.
void print_csv(std::ostream& out, const std::vector<SpotSheet>& sheets);

// "1 in N" for a probability, N with `digits` significant digits.
std::string odds_text(const Rational& probability, int digits);

}  // namespace keno::par
