#include "state/game_state.hpp"

#include <cmath>

namespace keno {

double denom_factor(int denom) {
  switch (denom) {
    case 1:
      return 0.01;
    case 2:
      return 0.02;
    case 5:
      return 0.05;
    case 10:
      return 0.1;
    case 25:
      return 0.25;
    case 50:
      return 0.5;
    case 100:
      return 1;
    default:
      return 0;
  }
}

double credits_of(double credit, double denom2) {
  if (denom2 <= 0) return 0;
  // Round the quotient to micro-credits first so that 12.34 / 0.01, which is
  // 1233.9999999999998 in binary, counts as the 1234 credits it means.
  const double q = std::round(credit / denom2 * 1e6) / 1e6;
  return std::round(q);
}

}  // namespace keno
