// keno-par: the par sheet of the game's paytable, exactly, and a simulator
// that plays the real game to confirm it.
//
//   keno-par                 the par sheet as a table
//   keno-par --csv           the par sheet as CSV
//   keno-par --simulate N [--strategy declined|bought|optimal] [--seed S]
//            [--threads T] [--spots 3,4,...]
#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "keno/par_rules.hpp"
#include "keno/par_sheet.hpp"
#include "keno_par/report.hpp"
#include "keno_par/simulator.hpp"

namespace {

constexpr const char* usage =
    "usage: keno-par [--csv]\n"
    "       keno-par --simulate N [--strategy declined|bought|optimal] [--seed S]\n"
    "                [--threads T] [--spots 3,4,...,10]\n";

// Accepts a string only if all of it is decimal digits that fit 64 bits. The check on end turns
// away "12x", where parsing stops early; an empty string, a sign or an overflow comes back through
// ec.
std::optional<std::uint64_t> number(std::string_view s) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<keno::par::Strategy> strategy_of(std::string_view s) {
  for (keno::par::Strategy st : keno::par::all_strategies)
    if (keno::par::strategy_name(st) == s) return st;
  return std::nullopt;
}

// Cuts one item off the front on each pass, so "3,10" gives 3 and then 10. An empty item before a
// comma fails in number(), while a single trailing comma is accepted because nothing is left to
// parse. Order and duplicates are kept.
std::optional<std::vector<int>> spot_list(std::string_view s) {
  std::vector<int> list;
  while (!s.empty()) {
    const std::size_t comma = s.find(',');
    const auto v = number(s.substr(0, comma));
    // The range is checked on the 64-bit value, before the cast to int could shorten it.
    if (!v || *v < 3 || *v > 10) return std::nullopt;
    list.push_back(static_cast<int>(*v));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (list.empty()) return std::nullopt;
  return list;
}

// Returns 2 for a command line that can't be used; main returns 1 when the work itself throws.
int bad_usage(const std::string& why) {
  std::cerr << "keno-par: " << why << "\n" << usage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool csv = false;
  std::optional<std::uint64_t> simulate;
  keno::par::SimOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Steps i past the operand, so the loop doesn't read it again as an option. It takes whatever
    // comes next: in "--seed --csv" the word --csv is consumed, and number() then refuses it.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--csv") {
      csv = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      // Arguments are handled from left to right, so a bad one before --help is still reported as
      // an error.
      return 0;
    } else if (arg == "--simulate") {
      const auto v = value();
      simulate = v ? number(*v) : std::nullopt;
      if (!simulate || *simulate == 0) return bad_usage("--simulate needs a number of games");
    } else if (arg == "--strategy") {
      const auto v = value();
      const auto st = v ? strategy_of(*v) : std::nullopt;
      if (!st) return bad_usage("--strategy is declined, bought or optimal");
      options.strategy = *st;
    } else if (arg == "--seed") {
      const auto v = value();
      const auto seed = v ? number(*v) : std::nullopt;
      if (!seed) return bad_usage("--seed needs a whole number");
      options.seed = *seed;
    } else if (arg == "--threads") {
      const auto v = value();
      const auto t = v ? number(*v) : std::nullopt;
      // The upper bound also ensures that the cast to int below keeps the value.
      if (!t || *t == 0 || *t > 1024) return bad_usage("--threads needs a number from 1 to 1024");
      options.threads = static_cast<int>(*t);
    } else if (arg == "--spots") {
      const auto v = value();
      const auto list = v ? spot_list(*v) : std::nullopt;
      if (!list) return bad_usage("--spots needs a list of spot counts from 3 to 10");
      options.spots = *list;
    } else {
      return bad_usage("unknown argument " + std::string(arg));
    }
  }

  try {
    // The sheets are computed for every mode, since the simulation takes them too. When both
    // --simulate and --csv are given, the simulation wins.
    const auto sheets = keno::par::compute_all(keno::par::game_rules());
    if (simulate) {
      options.games = *simulate;
      const auto result = keno::par::simulate(options, sheets);
      keno::par::print_simulation(std::cout, options, result, sheets);
    } else if (csv) {
      keno::par::print_csv(std::cout, sheets);
    } else {
      keno::par::print_table(std::cout, sheets);
    }
  } catch (const std::exception& e) {
    std::cerr << "keno-par: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
