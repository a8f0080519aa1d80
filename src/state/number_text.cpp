#include "state/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace keno {

namespace {

// Below this many cents a double holds every cent exactly and the digits can
// be written from the integer; beyond it (no amount in play comes near)
// printf's rounding of the quotient is kept as it was.
constexpr double exact_cents = 1e15;

}  // namespace

std::string number_text(double value) {
  if (!std::isfinite(value)) return "0";
  double cents = std::round(value * 100.0);
  if (cents == 0) cents = 0;  // -0 prints as 0
  char buf[64];
  if (std::fabs(cents) >= exact_cents) {
    if (std::fmod(cents, 100.0) == 0)
      std::snprintf(buf, sizeof buf, "%.0f", cents / 100.0);
    else
      std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
    return buf;
  }
  // Every frame shows a dozen numbers: written by hand, not through printf.
  const auto whole = static_cast<std::int64_t>(cents);
  const std::uint64_t magnitude =
      whole < 0 ? static_cast<std::uint64_t>(-whole) : static_cast<std::uint64_t>(whole);
  char* p = buf;
  if (whole < 0) *p++ = '-';
  p = std::to_chars(p, buf + sizeof buf, magnitude / 100).ptr;
  if (const auto fraction = static_cast<unsigned>(magnitude % 100); fraction != 0) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + fraction / 10);
    *p++ = static_cast<char>('0' + fraction % 10);
  }
  return std::string(buf, p);
}

std::string denomination_text(int denom) {
  if (denom == 100) return "$1";
  return number_text(denom) + "\xC2\xA2";  // the cent sign
}

}  // namespace keno
