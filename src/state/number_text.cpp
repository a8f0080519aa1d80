#include "state/number_text.hpp"

#include <cmath>
#include <cstdio>

namespace keno {

std::string number_text(double value) {
  if (!std::isfinite(value)) return "0";
  double cents = std::round(value * 100.0);
  if (cents == 0) cents = 0;  // -0 prints as 0
  char buf[64];
  if (std::fmod(cents, 100.0) == 0)
    std::snprintf(buf, sizeof buf, "%.0f", cents / 100.0);
  else
    std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
  return buf;
}

}  // namespace keno
