// How numbers are shown: rounded to cents first; a whole value without
// decimals, any other with exactly two; a minus sign kept; -0 as 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "state/number_text.hpp"

namespace {

struct Case {
  double value;
  const char* text;
};

constexpr Case cases[] = {
    {0, "0"},
    {-0.0, "0"},
    {-0.004, "0"},  // rounds to -0 cents
    {0.004, "0"},
    {0.005, "0.01"},
    {0.01, "0.01"},
    {0.1, "0.10"},
    {0.5, "0.50"},
    {1, "1"},
    {7, "7"},
    {10, "10"},
    {25000, "25000"},
    {-12.5, "-12.50"},
    {-0.05, "-0.05"},
    {-3, "-3"},
    {499.99999999999994, "500"},  // floating-point dust is not shown
    {500.004, "500"},
    {499.995, "500"},
    {12.345, "12.35"},
    {0.999, "1"},
    {1.999, "2"},
    {123456789.01, "123456789.01"},
    {-987654321.99, "-987654321.99"},
    {1e13 + 0.25, "10000000000000.25"},
    {1e20, "100000000000000000000"},  // beyond exact cents, still whole
    {std::numeric_limits<double>::infinity(), "0"},
    {-std::numeric_limits<double>::infinity(), "0"},
    {std::numeric_limits<double>::quiet_NaN(), "0"},
};

TEST(NumberText, RoundsToCentsThenDropsOrKeepsTwoDecimals) {
  for (const Case& c : cases) EXPECT_EQ(keno::number_text(c.value), c.text) << c.value;
}

// The win percentage of the title header: any share of games, to the cent.
TEST(NumberText, EveryCentOfAPercentage) {
  for (int cents = -10000; cents <= 10000; ++cents) {
    const double value = cents / 100.0;
    const int whole = std::abs(cents) / 100, part = std::abs(cents) % 100;
    std::string want = cents < 0 ? "-" : "";
    want += std::to_string(whole);
    if (part != 0) want += (part < 10 ? ".0" : ".") + std::to_string(part);
    ASSERT_EQ(keno::number_text(value), want) << cents;
  }
}

}  // namespace

namespace {

// Every credit value the title screen offers, as its badge shows it.
TEST(NumberText, DenominationsInCentsUpToOneDollar) {
  const std::pair<int, const char*> denominations[] = {
      {1, "1\xC2\xA2"}, {5, "5\xC2\xA2"}, {25, "25\xC2\xA2"}, {50, "50\xC2\xA2"}, {100, "$1"}};
  for (const auto& [denom, shown] : denominations)
    EXPECT_EQ(keno::denomination_text(denom), shown) << denom;
}

}  // namespace
