// The writes of save_writer's "sequence" mode, shared with the tests that
// check the file it leaves: write n (1, 2, ...) is one opening that writes the
// keys of one of three events, as play does, with values that tell n apart.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "runtime/ini.hpp"

namespace keno::tools {

// Write n's keys, "section/key", in write order. The balance is in every one.
inline std::vector<std::string> sequence_keys(long n) {
  switch (n % 3) {
    case 0:  // a win with 10 spots
      return {"fakemoney/credit", "fakemoney/wins",    "fakemoney/bestwin", "fakemoney/overall",
              "stats/ball10",     "stats/ball10games", "stats/ball10h4",    "stats/ball10h5",
              "stats/ball10h6",   "stats/ball10h7",    "stats/ball10h8",    "stats/ball10h9",
              "stats/ball10h10"};
    case 1:  // a loss with 10 spots
      return {"fakemoney/credit", "fakemoney/losses", "fakemoney/overall", "fakemoney/zerohits",
              "stats/ball10",     "stats/ball10h0",   "stats/ball10games"};
    default:  // an extra draw bought
      return {"fakemoney/credit", "fakemoney/overall", "fakemoney/extrachances"};
  }
}

// The value write n gives a key: dollars in quarters (exact in binary), counts
// whole; every key a different function of n.
inline double sequence_value(const std::string& key, long n) {
  double salt = 0;
  for (char c : key) salt += static_cast<unsigned char>(c);
  if (key == "fakemoney/credit") return 100 + 0.25 * static_cast<double>(n);
  if (key.find("fakemoney/") == 0 && key != "fakemoney/overall" && key != "fakemoney/bestwin")
    return static_cast<double>(n) + salt;
  return 0.25 * static_cast<double>(n) - salt;
}

// The write whose balance the file holds, or -1 for a balance no write gives.
inline long sequence_number(double credit) {
  const double n = (credit - 100) / 0.25;
  if (!(n >= 0) || n != std::floor(n)) return -1;
  return static_cast<long>(n);
}

// A start file for the sequence: every key the writes touch, at write 0, among
// keys and lines of someone else's.
inline std::string sequence_start_file() {
  keno::IniDocument doc(
      "; kept by the kill tests\n[prefs]\ndenom=5\nmusic=2\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
      "language=fr\n[fakemoney]\n[stats]\n[other]\nkeep=me\n");
  for (long group = 0; group < 3; ++group)
    for (const auto& key : sequence_keys(group)) {
      const auto slash = key.find('/');
      doc.set(key.substr(0, slash), key.substr(slash + 1),
              keno::format_number(sequence_value(key, 0)));
    }
  return doc.text();
}

// The file after writes 1 .. n all reached it. Every key is in the start file,
// so each write changes lines in place and the text depends on n alone.
inline std::string sequence_file_after(long n) {
  keno::IniDocument doc(sequence_start_file());
  for (long m = std::max(1L, n - 2); m <= n; ++m)
    for (const auto& key : sequence_keys(m)) {
      const auto slash = key.find('/');
      doc.set(key.substr(0, slash), key.substr(slash + 1),
              keno::format_number(sequence_value(key, m)));
    }
  return doc.text();
}

}  // namespace keno::tools
