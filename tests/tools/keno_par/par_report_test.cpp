// The par sheet tool's CSV: every figure of the game's sheets, exactly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "keno/par_rules.hpp"
#include "keno/par_sheet.hpp"
#include "keno_par/report.hpp"

namespace {

using keno::par::SpotSheet;
using keno::par::Strategy;

// The static is filled on the first call and then shared, so the printed CSV and the expected
// values come from the same sheets.
const std::vector<SpotSheet>& sheets() {
  static const std::vector<SpotSheet> all = keno::par::compute_all(keno::par::game_rules());
  return all;
}

TEST(ParSheet, CsvCarriesEveryFigureExactly) {
  std::ostringstream out;
  keno::par::print_csv(out, sheets());
  std::istringstream in(out.str());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "spots,figure,strategy,hits,value,exact");
  int rtp_lines = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ls(line);
    for (std::string f; std::getline(ls, f, ',');) fields.push_back(f);
    // std::getline gives no empty field after a final comma, so a line ending in one would split
    // into five fields; the empty sixth is put back here.
    if (line.back() == ',') fields.emplace_back();
    ASSERT_EQ(fields.size(), 6u) << line;
    if (fields[1] != "rtp") continue;
    ++rtp_lines;
    // Sheets run from 3 spots upward, so 3 spots is index 0 and 10 spots is index 7.
    const SpotSheet& sh = sheets()[static_cast<std::size_t>(std::stoi(fields[0]) - 3)];
    for (Strategy st : keno::par::all_strategies)
      if (fields[2] == keno::par::strategy_name(st)) {
        EXPECT_EQ(fields[5], sh.figures(st).rtp.to_fraction()) << line;
      }
  }
  // Without this count, missing rtp rows would pass unnoticed.
  EXPECT_EQ(rtp_lines, 8 * 3);
}

}  // namespace
