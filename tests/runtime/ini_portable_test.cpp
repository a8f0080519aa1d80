// The C-library number conversions that the web build's save file uses must
// write and read exactly what the native build's <charconv> ones do, or a save
// file would change its text (or its values) between the two builds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/ini.hpp"

namespace {

std::string charconv_text(double v) {
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ptr);
}

// Values a save file holds: balances in cents with the dust that sums of
// stakes and payouts leave, percentages, counts, and a few extremes.
std::vector<double> sample_values() {
  std::vector<double> out = {0.5,
                             1,
                             10,
                             100,
                             500,
                             1e15,
                             1e16,
                             1e17,
                             1e21,
                             1e22,
                             1e-5,
                             1e-4,
                             0.001,
                             0.1,
                             0.2,
                             0.1 + 0.2,
                             539.99,
                             -12.5,
                             -0.01,
                             487.5,
                             1e300,
                             5e-324,
                             2.2250738585072014e-308,
                             33.3333,
                             100000,
                             123456,
                             1234567.5,
                             499.99999999999994,
                             9007199254740993.0,
                             0.30000000000000004,
                             1.7976931348623157e308};
  std::mt19937_64 gen(20240611);
  std::uniform_int_distribution<int> cents(-100000, 10000000);
  std::uniform_int_distribution<int> steps(1, 40);
  for (int i = 0; i < 10000; ++i) out.push_back(cents(gen) / 100.0);
  for (int i = 0; i < 2000; ++i) {
    double sum = 500;  // a balance after a run of bets at 5 cents and 25 cents
    for (int k = steps(gen); k > 0; --k) sum += (k % 3 == 0 ? 0.25 : -0.05) * k;
    out.push_back(sum);
  }
  // Arbitrary finite doubles of every magnitude.
  std::uniform_int_distribution<std::uint64_t> bits;
  while (out.size() < 30000) {
    const double v = std::bit_cast<double>(bits(gen));
    if (std::isfinite(v)) out.push_back(v);
  }
  return out;
}

TEST(IniPortable, ShortestDecimalWritesWhatToCharsWrites) {
  int mismatches = 0;
  for (double v : sample_values()) {
    for (double w : {v, -v}) {
      const std::string expected = charconv_text(w);
      const std::string got = keno::portable::shortest_decimal(w);
      if (got != expected && ++mismatches <= 10)
        ADD_FAILURE() << "to_chars " << expected << " portable " << got;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(IniPortable, ShortestDecimalWritesZeroForBothZeros) {
  EXPECT_EQ(keno::portable::shortest_decimal(0.0), "0");
  EXPECT_EQ(keno::portable::shortest_decimal(-0.0), "0");
}

TEST(IniPortable, ParseDecimalReadsWhatFromCharsReads) {
  // Texts that parse_number hands on after its own checks (sign, characters).
  const char* texts[] = {"500",      "-12.50", "0.1",   ".5",    "5.",
                         "1e5",      "1E-5",   "1e+20", "-0",    "00012",
                         "1e999",    "1e-400", "1e",    "1e+",   "-",
                         ".",        "--5",    "-+5",   "1.2.3", "5e-1",
                         "4.9e-324", "1-2",    "e5",    "1ee5",  "0.30000000000000004"};
  for (const char* text : texts) {
    double expected = 0;
    const std::string_view s(text);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
    const bool ok = ec == std::errc() && ptr == s.data() + s.size();
    const auto got = keno::portable::parse_decimal(text);
    ASSERT_EQ(got.has_value(), ok) << text;
    if (ok) {
      EXPECT_EQ(*got, expected) << text;
    }
  }
}

TEST(IniPortable, ParseDecimalReadsBackEveryShortestText) {
  for (double v : sample_values()) {
    const auto back = keno::portable::parse_decimal(keno::portable::shortest_decimal(v));
    ASSERT_TRUE(back) << v;
    EXPECT_EQ(*back, v);
  }
}

}  // namespace
