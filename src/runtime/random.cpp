#include "runtime/random.hpp"

namespace keno {

int StdRandom::uniform(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t range = static_cast<std::uint64_t>(hi - lo) + 1;
  // Largest multiple of range that fits: draws above it would favour the
  // low values, so they are drawn again.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
  std::uint64_t v;
  do {
    v = engine_();
  } while (v >= limit);
  return lo + static_cast<int>(v % range);
}

}  // namespace keno
