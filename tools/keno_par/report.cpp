/*
 * Writes a set of spot sheets to a stream the caller provides, either as aligned text or as CSV.
 * The text form prints a summary with a line per sheet, then a detailed block per sheet with its
 * hit rows and strategy figures; the CSV form goes through one line writer for every figure.
 * Values stay exact rationals until they are written, so rounding happens only in the printed
 * digits. Nothing is kept between calls.
 */
#include "keno_par/report.hpp"

#include <algorithm>
#include <string>

namespace keno::par {
namespace {

// The width is a minimum: a longer string is kept whole and pushes later columns right. The early
// return also keeps width - s.size() from wrapping round below zero. A separating space is added
// either way, so a column takes width + 1 characters: pad("yes", 6) gives "yes" and four spaces.
std::string pad(std::string s, std::size_t width, bool right = false) {
  if (s.size() >= width) return s + " ";
  const std::string fill(width - s.size(), ' ');
  return (right ? fill + s : s + fill) + " ";
}

std::string dec(const Rational& r) {
  return r.to_decimal(table_digits);
}

// Asks buys() about each row, the same rule decision() in the simulator plays by, so the printed
// list and the simulated purchases agree. Purchases at 3 and 4 hits give "3,4".
std::string hit_list(const SpotSheet& sheet, Strategy strategy) {
  std::string list;
  for (const HitRow& row : sheet.rows) {
    if (!buys(sheet, strategy, row.hits)) continue;
    if (!list.empty()) list += ",";
    list += std::to_string(row.hits);
  }
  return list.empty() ? "never" : list;
}

void print_summary(std::ostream& out, const std::vector<SpotSheet>& sheets) {
  out << "Return to player by spot count (total paid / total staked)\n\n";
  out << pad("spots", 6) << pad("base game", 19) << pad("always declined", 19)
      << pad("always bought", 19) << pad("optimal", 19) << "optimal buys at hits\n";
  for (const SpotSheet& sh : sheets) {
    out << pad(std::to_string(sh.spots), 6) << pad(dec(sh.base_rtp), 19)
        << pad(dec(sh.figures(Strategy::Declined).rtp), 19)
        << pad(dec(sh.figures(Strategy::Bought).rtp), 19)
        << pad(dec(sh.figures(Strategy::Optimal).rtp), 19) << hit_list(sh, Strategy::Optimal)
        << "\n";
  }
  out << "\n";
}

void print_spot_sheet(std::ostream& out, const SpotSheet& sh) {
  out << "== " << sh.spots << " spots ==\n\n";
  out << pad("hits", 5) << pad("pay", 5) << pad("probability", 24) << pad("odds", 24)
      << pad("offer", 6) << pad("E[pay | bought]", 19) << pad("gain of buying", 20) << "optimal\n";
  // Summed as a Rational, so the comparison with 1 below is exact; a sheet whose probabilities
  // miss 1 shows its decimal sum instead.
  Rational total;
  for (const HitRow& row : sh.rows) {
    total += row.probability;
    out << pad(std::to_string(row.hits), 5) << pad(std::to_string(row.pay), 5)
        << pad(dec(row.probability), 24) << pad(odds_text(row.probability, 12), 24);
    if (row.offered) {
      out << pad("yes", 6) << pad(dec(row.pay_if_bought), 19) << pad(dec(row.gain_of_buying), 20)
          << (row.optimal_buys ? "buy" : "decline");
    } else {
      // The remaining columns stay empty because the buying figures apply only to an offered row;
      // print_csv() leaves the same figures out.
      out << pad("-", 6);
    }
    out << "\n";
  }
  out << pad("sum", 10) << (total == Rational(1) ? "1 exactly" : dec(total)) << "\n\n";

  out << pad("strategy", 10) << pad("RTP", 19) << pad("net per game", 20)
      << pad("variance of net", 19) << pad("hit frequency", 19) << pad("hit odds", 16)
      << pad("purchase rate", 19) << "top award " << sh.top_pay << "x\n";
  for (const StrategyFigures& f : sh.strategies) {
    out << pad(std::string(strategy_name(f.strategy)), 10) << pad(dec(f.rtp), 19)
        << pad(dec(f.net), 20) << pad(dec(f.variance), 19) << pad(dec(f.hit_frequency), 19)
        << pad(odds_text(f.hit_frequency, 6), 16) << pad(dec(f.purchase_rate), 19)
        << odds_text(f.top_award, 12) << "\n";
  }
  out << "\n";
}

// A negative `hits` marks a figure of the whole game and leaves its field empty, while 0 is a real
// hit count and is written. A top_pay line for 5 spots thus starts "5,top_pay,,," before the
// value. Fields are not quoted, so names must not contain commas.
void csv_line(std::ostream& out, int spots, std::string_view figure, std::string_view strategy,
              int hits, const Rational& value) {
  out << spots << "," << figure << "," << strategy << ",";
  if (hits >= 0) out << hits;
  out << "," << value.to_decimal(csv_digits) << "," << value.to_fraction() << "\n";
}

}  // namespace

// Zero is answered first because it has no reciprocal. The division is exact, so only to_decimal()
// rounds: a probability of 1/4 becomes 1 in 4.
std::string odds_text(const Rational& probability, int digits) {
  if (probability.is_zero()) return "never";
  return "1 in " + (Rational(1) / probability).to_decimal(digits);
}

void print_table(std::ostream& out, const std::vector<SpotSheet>& sheets) {
  // This text restates rules that are computed elsewhere, and nothing here checks it against them,
  // so a change of the rules has to be carried over by hand.
  out << "Keno par sheet\n"
         "20 balls drawn from 80. A result that pays, or falls one hit short of paying, short\n"
         "of every spot hit, is offered the extra draw: 3 more balls from the 60 not drawn, at\n"
         "the price of the bet. All figures per credit bet; a game stakes 1, a bought extra\n"
         "draw 1 more. RTP = expected pay / expected amount staked.\n\n"
         "Strategies: declined never buys; bought buys at every offer; optimal buys exactly\n"
         "when E[pay after the 3 extra balls] - 1 > the pay of declining, that is when buying\n"
         "has the higher expected value (a tie declines).\n\n";
  print_summary(out, sheets);
  for (const SpotSheet& sh : sheets) print_spot_sheet(out, sh);
}

void print_csv(std::ostream& out, const std::vector<SpotSheet>& sheets) {
  out << "spots,figure,strategy,hits,value,exact\n";
  for (const SpotSheet& sh : sheets) {
    for (const HitRow& row : sh.rows) {
      csv_line(out, sh.spots, "pay", "", row.hits, Rational(row.pay));
      csv_line(out, sh.spots, "probability", "", row.hits, row.probability);
      csv_line(out, sh.spots, "offered", "", row.hits, Rational(row.offered ? 1 : 0));
      // A row without an offer ends after three lines. Readers must take the missing lines as "not
      // offered", not as zeros.
      if (!row.offered) continue;
      csv_line(out, sh.spots, "pay_if_bought", "", row.hits, row.pay_if_bought);
      csv_line(out, sh.spots, "gain_of_buying", "", row.hits, row.gain_of_buying);
      csv_line(out, sh.spots, "optimal_buys", "", row.hits, Rational(row.optimal_buys ? 1 : 0));
    }
    csv_line(out, sh.spots, "top_pay", "", -1, Rational(sh.top_pay));
    csv_line(out, sh.spots, "base_rtp", "", -1, sh.base_rtp);
    for (const StrategyFigures& f : sh.strategies) {
      const std::string_view name = strategy_name(f.strategy);
      csv_line(out, sh.spots, "rtp", name, -1, f.rtp);
      csv_line(out, sh.spots, "net", name, -1, f.net);
      csv_line(out, sh.spots, "variance", name, -1, f.variance);
      csv_line(out, sh.spots, "hit_frequency", name, -1, f.hit_frequency);
      csv_line(out, sh.spots, "purchase_rate", name, -1, f.purchase_rate);
      csv_line(out, sh.spots, "staked", name, -1, f.staked);
      csv_line(out, sh.spots, "top_award", name, -1, f.top_award);
    }
  }
}

}  // namespace keno::par
